NAMES.NTX
/work/main/scratch/OrderTest.NsxTablesOpenTheirTagsWithThem/sub/PRICES.NTX
