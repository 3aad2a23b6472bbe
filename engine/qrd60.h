// The table engine's flat API: functions named qm_ acting on numbered work
// areas. Operations on a table act on the currently selected area
// (qm_Select). Failures come back as results (0, or an area below 1); the
// last error's code and text stay readable through qm_ErrorCode and
// qm_ErrorText. With error level 0 nothing is shown; above 0 the error is
// also printed to standard error.
#pragma once

#include <cstdint>

#define QM_API extern "C" __attribute__((visibility("default")))

// Open modes of qm_UseEx.
enum QmOpenMode : int32_t { QM_SHARED = 0, QM_READONLY = 1, QM_EXCLUSIVE = 2 };
// Driver codes of qm_UseEx: all four are served by the NTX driver library.
enum QmDriver : int32_t { QM_NTX = 1, QM_FOX = 2, QM_NSX = 3, QM_NSX_DBT = 4 };

// One field of a table to create.
struct QmFieldDef {
  const char* name;  // at most 10 characters
  char type;         // C N F D L M G I V
  uint16_t length;
  uint16_t decimals;
};

// Errors. The last error stays readable until the next one or qm_ClearError.
QM_API int32_t qm_ErrorLevel(int32_t level);          // returns the previous level (default 1)
QM_API int32_t qm_ErrorCode();                        // last error code, 0 for none
QM_API const char* qm_ErrorText();                    // last error's full text
QM_API void qm_ClearError();

// Settings of the task; they apply to every table from the next call on.
// Each setter returns the previous value unless said otherwise.
QM_API int32_t qm_SetStringType(int32_t type);
QM_API int32_t qm_SetDeleted(int32_t on);             // hide deleted records
QM_API int32_t qm_SetCentury(int32_t on);             // four-digit years in the date picture
// A picture ("DD.MM.YY", year letters C and Y, any run becoming YY or CCYY
// by the century setting) or a name: AMERICAN (default), ANSI, BRITISH,
// FRENCH, GERMAN, ITALIAN, JAPAN, SPANISH, USA. Returns 1, or 0 (error 950)
// for a text that is neither or gives a picture longer than 12 characters.
QM_API int32_t qm_SetDateFormat(const char* format);
QM_API const char* qm_DateFormat();                   // the current date picture
QM_API int32_t qm_SetEpoch(int32_t year);             // 100..2999 (default 1900); 0 on failure (error 2650)
QM_API int32_t qm_SetSoftSeek(int32_t on);
QM_API int32_t qm_SetExact(int32_t on);               // seeks and the = operator
// 1..65535, else 0 (error 2850). Kept for callers; memo files are always
// written with 512-byte blocks.
QM_API int32_t qm_SetMemoBlockSize(int32_t size);
QM_API int32_t qm_SetTurboRead(int32_t on);           // read-only opens read through the block cache
QM_API int32_t qm_SetTranslate(int32_t on);           // kept; no effect
QM_API int32_t qm_SetLockTimeout(int32_t seconds);    // seconds a lock keeps retrying
QM_API int32_t qm_SetTwoDigitYear(int32_t on);        // DBF header year byte as year % 100

// Work areas, numbered 1 to 249. A table opened or created gets the lowest
// free area, which becomes the selected one, and is positioned on its first
// record. Without an alias a table is known by its file's base name,
// upper-cased, with characters other than letters, digits and "_" turned
// into "_"; the driver keeps at most 10 characters of an alias.
QM_API int32_t qm_Select(int32_t area);               // returns the previously selected area
QM_API int32_t qm_WorkArea(const char* alias);        // area of an alias, 0 when free
// Returns the area (1 or more), or 0 on failure. The commit level says how
// far qm_Commit takes the table's changes: QM_COMMIT_FULL to the disk,
// QM_COMMIT_NORMAL into the files (they survive the end of the process,
// killed or not), QM_COMMIT_NONE into the driver's file cache only, which
// writes it to the files when it evicts, flushes or closes. Any other value
// counts as QM_COMMIT_NORMAL.
enum QmCommitLevel { QM_COMMIT_FULL = 0, QM_COMMIT_NORMAL = 1, QM_COMMIT_NONE = 2 };
QM_API int32_t qm_UseEx(const char* path, const char* alias, int32_t openMode,
                        int32_t driver, int32_t commitLevel);
// A listed tag file that cannot be opened (damaged, empty, missing) leaves
// the table usable without that tag: qm_UseEx succeeds and the tag is not
// opened. qm_TagWarning(0), (1) ... then describe each such file of the
// last qm_UseEx ("<file>: error <code>: <text>"); null after the last.
QM_API const char* qm_TagWarning(int32_t index);
// Creates the table (replacing an existing file, found ignoring case) and
// leaves it open exclusively; returns the area or 0. A new table keeps the
// path as given; a name without extension gets ".DBF" (".dbf" when its
// letters are all lower case), and the memo file and the tag list take the
// case of the table's extension ("ours.dbf": "ours.dbt", "ours.tag"). An unknown type letter fails with
// 6100 before anything is written.
QM_API int32_t qm_Create(const char* path, const char* alias, int32_t fieldCount,
                         const QmFieldDef* fields, int32_t driver);
QM_API int32_t qm_Close();                            // the selected area's table
QM_API int32_t qm_CloseAll();
QM_API const char* qm_Alias(int32_t area);            // empty when the area holds no table

// Structure of the selected table, read when it was opened. Field names
// are matched case-insensitively; an unknown name fails with 1500. Type
// letters are C N F D L M G V (V also for I fields, which are 4-byte
// variable fields).
QM_API int32_t qm_FieldCount();
QM_API const char* qm_FieldName(int32_t number);       // 1-based; empty when out of range;
                                                       // valid while the table is open
QM_API char qm_FieldType(const char* name);            // 0 when unknown
QM_API int32_t qm_FieldOffset(const char* name);       // 1-based position in the raw record
                                                       // (the deletion flag is 1, the first field 2)
QM_API int32_t qm_FieldWidth(const char* name);
QM_API int32_t qm_FieldDecimals(const char* name);
QM_API int32_t qm_RecSize();

// Moving. qm_Skip, qm_GoTop and qm_GoBottom pass over the records hidden by
// the scope of the current order, the filter, the deleted setting and the
// query; qm_Go reaches any record (0 or count + 1: the empty record past the
// end, with result 0). Without a table in the selected area qm_Eof and
// qm_Bof answer 1. Children related to the table follow every move.
QM_API int32_t qm_RecCount();
QM_API int32_t qm_GoTop();
QM_API int32_t qm_GoBottom();
QM_API int32_t qm_Skip(int32_t count);
QM_API int32_t qm_Go(int32_t recno);
QM_API int32_t qm_Eof();
QM_API int32_t qm_Bof();
QM_API int32_t qm_RecNo();

// Filters, scopes, locate and relations of the selected table.
//
// A filter is a logical expression over the table's fields; the records for
// which it is false are passed over like deleted records with qm_SetDeleted
// on. Returns 1, or 0: 6800 when the text does not compile, 7800 when its
// result is not logical, 6500 for a text of 65,536 bytes or more; the
// previous filter then stays in force.
QM_API int32_t qm_SetFilter(const char* expression);
QM_API int32_t qm_ClearFilter();
// The text that restricts the table: the filter, else the query, else the
// FOR condition of the current order (empty when none); returns its length,
// or -1.
QM_API int32_t qm_GetFilter(char* buffer, int32_t size);
// Limits the current order to its keys from top to bottom, both taken as
// for qm_Seek (numbers as text, dates as CCYYMMDD, logicals T or F); a
// character value bounds the keys that start with it, so "AB" to "AD" keeps
// "ABBA" and "ADAM" but not "AA" or "AE". Without bottom (null) the scope
// holds the keys that start with top. The values are the same for a
// descending order, which walks them from bottom to top. Each order keeps
// its own scope until it is cleared or the order closes. Returns 1, or 0
// (5700 without a current order).
QM_API int32_t qm_SetScope(const char* top, const char* bottom);
QM_API int32_t qm_ClearScope();
// Searches the visible records, starting with the current one, forward (or
// backward) for the first that meets the condition, and stays on it. Returns
// its record number; 0 when there is none, the table then staying where it
// was; -1 on failure (6800, 7800). qm_LocateContinue searches again with the
// last condition, starting with the record after (before) the current one
// (3300 when no condition was given).
QM_API int32_t qm_Locate(const char* expression, int32_t backward);
QM_API int32_t qm_LocateContinue(int32_t backward);
QM_API int32_t qm_ClearLocate();
// Relates a child table to the selected (parent) table: whenever the
// parent moves, the child is positioned on the first visible record whose
// key in the child's current order starts with the expression's value on
// the parent's record (a number names a record when the child is in
// natural order). A parent at its end, or a key that is not found, takes
// the child to its empty record past the end. The child is positioned when
// it is next used, and takes its own children along. A parent may have
// several children; closing either table ends the relation. Returns 1, or
// 0: 2700 for an area without table, 6800 for an expression that does not
// compile.
QM_API int32_t qm_SetRelation(int32_t childArea, const char* expression);
// Ends every relation of the selected table to its children.
QM_API int32_t qm_ClearRelation();

// Records and fields.
QM_API int32_t qm_GetRecord(char* buffer);             // qm_RecSize() bytes
QM_API int32_t qm_PutRecord(const char* buffer);
QM_API int32_t qm_AppendBlank();
QM_API int32_t qm_Commit();
QM_API int32_t qm_Delete();
QM_API int32_t qm_Recall();
QM_API int32_t qm_Deleted();
QM_API int32_t qm_Pack();
QM_API int32_t qm_Zap();
// A field's value as text: character fields without trailing blanks, dates
// as CCYYMMDD, logicals T or F, numbers as stored without blanks, memos as
// their text; an empty (blank) field gives an empty text. The buffer
// receives at most size - 1 bytes and a zero; returns the text's full
// length, or -1 on failure. Texts of non-memo fields are cut at 1023 bytes.
QM_API int32_t qm_GetField(const char* name, char* buffer, int32_t size);
// Stores a text: dates as CCYYMMDD, logicals from T/Y/F/N, numbers as
// decimal text; an empty text blanks the field. A text that does not fit
// the field's type fails with 2800. Returns 1, or 0 on failure.
QM_API int32_t qm_PutField(const char* name, const char* text);
// A field read or written as a number; 1, or 0 on failure.
QM_API int32_t qm_GetFieldNumber(const char* name, double* value);
QM_API int32_t qm_PutFieldNumber(const char* name, double value);

// Memo texts and blobs of M fields, kept in the table's DBT file. A
// field that is not M fails with 3600; -1 (null for qm_GetMemo) means
// failure, with the error kept.
//
// What an M field holds: QM_PICTURE, QM_BLOB for another blob, 0 a memo
// text or nothing.
QM_API int32_t qm_BlobType(const char* name);
// The size in bytes of the field's picture or blob; for a memo text its
// length, 0 when the field holds nothing.
QM_API int32_t qm_GetBlobLength(const char* name);
// Copies the field's picture or blob into the buffer, at most size bytes;
// returns the number copied (the blob's size when the buffer is large
// enough, see qm_GetBlobLength). A memo text or an empty field is no blob
// (error 650).
QM_API int32_t qm_GetBlob(const char* name, void* buffer, int32_t size);
// The field's memo text in a block of the engine, zero-terminated, which the
// caller frees with qm_MemDealloc. With a wrap width of 10 or more the text
// is broken into lines of at most that many characters (CR LF, cut at the
// last space when there is one); 0 keeps it as stored. Soft line breaks
// (0x8D 0x0A) read as one space. An empty field, or one holding a blob,
// gives an empty text.
QM_API char* qm_GetMemo(const char* name, int32_t wrapWidth);
// Frees a block handed out by the engine (qm_GetMemo); null is ignored.
QM_API void qm_MemDealloc(void* block);
// Stores length bytes as the field's blob (the record becomes changed;
// qm_Commit writes it). A length of 0 empties the field. Returns the number
// of bytes written, which equals length on success.
QM_API int32_t qm_PutBlob(const char* name, const void* data, int32_t length);
// Representations of qm_Replace (the driver's value type codes); value
// points to:
enum QmValueType : int32_t {
  QM_INTEGER = 2,        // int32_t: integer
  QM_DOUBLE = 8,         // double: number
  QM_DAY_NUMBER = 32,    // int32_t: Julian day number (0 blanks a date)
  QM_LOGICAL = 128,      // int32_t: logical, nonzero for true
  QM_TEXT = 1024,        // char text: the field's bytes, space-padded
  QM_DATE_TEXT = 1056,   // char text: a date written after the date picture
  QM_MEMO_TEXT = 3072,   // char text: memo text (M fields; at most 65518 bytes, 3700)
  QM_PICTURE = 4096,     // char file name: the whole file as a picture (M fields)
  QM_BLOB = 8192,        // char file name: the whole file as a blob (M fields;
                         // an empty file fails with 2300)
};
// Stores a value of the given representation (a QmValueType) into any
// field. Other codes fail with 2800. Returns 1, or 0 on failure.
QM_API int32_t qm_Replace(const char* name, int32_t type, const void* value);

// Expressions of the xBase language (fields, operators, functions such as
// UPPER(), SUBSTR(), DTOS(), IIF()), compiled against the selected table
// and evaluated against the current records. Fields of other open tables
// are reached as ALIAS->FIELD.
struct QmExpression;
// Compiles the text; null on failure with the driver's error kept (for
// example 7400 for an unknown field, whose text holds the rest of the
// expression from where the error was found). An expression with "=>" or
// "=<" compiles as ">=" or "<=" and leaves the warning 7900 as the last
// error. The expression stays usable while the tables it names are open;
// free it with qm_FreeCompiled.
QM_API QmExpression* qm_Compile(const char* text);
// After a failed qm_Compile: the 0-based place in the text where the error
// was found (the text's length for an incomplete expression, 6900), or -1
// when the driver's error names no place (unknown alias or function, wrong
// parameter count or types).
QM_API int32_t qm_ErrorPosition();
// Evaluates against the current records and hands out the result as text:
// characters as they are, numbers in short decimal form ("12.5", "3"),
// dates as CCYYMMDD (empty for a blank date), logicals as T or F. type (when
// not null) receives the result's type letter: C, N, D or L. The buffer
// receives at most size - 1 bytes and a zero; returns the text's full
// length, or -1 on failure.
QM_API int32_t qm_Eval(QmExpression* expression, char* buffer, int32_t size, char* type);
// Evaluates a logical expression: 1 true, 0 false, -1 on failure (6700 when
// the result is not logical).
QM_API int32_t qm_EvalBool(QmExpression* expression);
// Frees a compiled expression; null is ignored.
QM_API void qm_FreeCompiled(QmExpression* expression);

// Orders: NTX index files on the selected table. Each open order has a
// number (1 for the first opened, then one more for each; numbers are not
// reused while the table is open); 0 stands for natural (record number)
// order. Changed records update every open order.
//
// Tags: a table opened with QM_NSX or QM_NSX_DBT opens its tags with it.
// They are the NTX files listed in the side file "<table>.TAG" beside the
// table (the table's path with its extension replaced by .TAG, in the case
// of the table's extension: "ours.tag" for "ours.dbf"), one file
// name per line, a name without a directory lying in the table's
// directory; they get the order numbers 1, 2 ... in the list's order, and
// the table starts in natural order. qm_IndexCreate on such a table adds the
// new file to the list. A listed file that cannot be opened makes the open
// fail. A list was chosen over a naming rule for index files so that any
// NTX file can be a tag, stray index files are never taken up, and the tag
// numbers stay the same from one open to the next.
//
// Opens an index file (".NTX" is added to a name without extension); it
// becomes the current order. Returns its number, or 0 on failure. A file
// already open on the table just becomes current again.
QM_API int32_t qm_IndexOpen(const char* file);
// Builds a new index file from the key expression (replacing the file) and
// opens it as the current order, positioned on its first key. Only records
// for which the FOR condition is true get a key (null or empty: all);
// unique keeps only the first record of equal keys; descending orders the
// keys from high to low. Returns the order number, or 0 on failure (6800
// for a key that does not compile).
QM_API int32_t qm_IndexCreate(const char* file, const char* key, const char* forCondition,
                              int32_t unique, int32_t descending);
// Closes order n (0: every order of the table); 1, or 0 on failure. When the
// current order is closed the table falls back to natural order.
QM_API int32_t qm_IndexClose(int32_t order);
// Rebuilds every open order of the table from its records; 1, or 0.
QM_API int32_t qm_Reindex();
// Makes order n current (0: natural order) and keeps the record. Returns
// the previously current order's number, or -1 on failure (5700 for an
// order that is not open).
QM_API int32_t qm_SetOrder(int32_t order);
// The current order's number, 0 in natural order.
QM_API int32_t qm_IndexOrd();
// The tag name of order n (0: the current order): the index file's name
// without directory and extension, upper case; empty when there is no such
// order. Valid until the next call.
QM_API const char* qm_TagName(int32_t order);
// The full path of order n's index file (0: the current order), empty when
// there is no such order. Valid until the next call.
QM_API const char* qm_IndexName(int32_t order);
// The number of the open order whose tag name is `tag` (case-insensitive,
// with or without the file extension), 0 when there is none.
QM_API int32_t qm_TagArea(const char* tag);
// The key expression of the current order into the buffer (at most size - 1
// bytes and a zero); returns its length, or -1 without a current order.
QM_API int32_t qm_IndexKey(char* buffer, int32_t size);
// Seeks the key (table text; for number orders a number as text, for date
// orders CCYYMMDD) in the current order. A key shorter than the order's
// keys finds the first key starting with it, unless qm_SetExact is on. With
// qm_SetSoftSeek on, a key that is not found leaves the table on the next
// greater key instead of at the end. Returns 1 when found, else 0 (also on
// failure, with 5700 when there is no current order).
QM_API int32_t qm_Seek(const char* key);
// Checks an index file against the selected table: the tree as stored
// (every page readable, counts and slots in range, keys in order and within
// the keys above them) and its entries against the records (each key is
// its record's key and its record meets the FOR condition; every record
// that meets it has one unless the order is unique). The report (at most
// size - 1 bytes and a zero) describes the order checked or the first
// problem found. Returns 1 when the index is sound, 0 when a problem was
// found, -1 when the check could not be done (8150 when the driver offers
// no order check). On a table open for reading only, an index that a
// killed writer left unmended cannot be opened (4900; an open for writing
// mends it): one that lacks the keys of the records appended last, which
// the check reports as missing records, and one with a record marked as
// being changed (its writer was killed before its keys were right; a
// record that another process holds is still being changed and counts as
// nothing), which the check reports naming the record. The table keeps its
// order and record; a file opened for the check is closed again.
QM_API int32_t qm_IndexCheck(const char* file, char* buffer, int32_t size);

// Table information. Text items (path, alias, last update formatted with the
// date picture) are copied into the buffer (at most size - 1 bytes and a
// zero) and their length returned; number items are returned. For
// QM_INFO_ENCRYPTED, size 0 asks whether the table is marked encrypted and a
// nonzero size whether the current record is stored encrypted. Returns -1
// on failure.
enum QmInfoCode : int32_t {
  QM_INFO_PATH = 1,
  QM_INFO_ALIAS = 2,
  QM_INFO_LAST_UPDATE = 3,
  QM_INFO_RECORD_LENGTH = 4,
  QM_INFO_ENCRYPTED = 5,
  QM_INFO_OPEN_MODE = 6,     // 0 shared, 1 read-only, 2 exclusive
  QM_INFO_SYNC_TO_DISK = 98, // 1 when the system flushed every file, indexes included
  QM_INFO_WRITE_BACK = 99,   // writes the block caches of table, memo and indexes into the files
};
QM_API int32_t qm_DbfInfo(int32_t code, char* buffer, int32_t size);
// 1 when the table is marked encrypted (argument 0) or the current record is
// stored encrypted (nonzero argument), else 0.
QM_API int32_t qm_IsEncrypted(int32_t currentRecord);

// The driver's name; returns its length, or -1 when no driver can be loaded.
QM_API int32_t qm_SysName(char* buffer, int32_t size);

// Queries: a condition answered from the table's open orders as a bitmap
// of records, which then decides which records qm_GoTop, qm_GoBottom,
// qm_Skip and qm_Seek reach. Each comparison of an order's key expression
// with a constant (= == <> # != < <= > >= $ LIKE) is answered by walking
// that order's keys; .AND., .OR. and .NOT. combine the answers. Parts no
// order answers are evaluated record by record; a condition no order
// answers at all becomes the table's filter. An order with a FOR condition
// or a unique order holds no key for some records and answers nothing.
//
// Sets the query (replacing the query and the filter, unless accumulation
// is on: then the new records are added to the query's). Returns 1, or 0
// when the condition does not compile (6800) or is not logical (7800); the
// previous query then stays.
QM_API int32_t qm_SetQuery(const char* condition);
// How far the orders answer a condition, without setting it: 0 not at all,
// 1 partly, 2 fully; -1 on failure (6800, 7800).
QM_API int32_t qm_TestQuery(const char* condition);
// The number of records visible through the query, the filter and the
// deleted setting; -1 on failure.
QM_API int32_t qm_QueryCount();
//
// The driver's filter builder on the selected table. qm_FilterAlias lists
// a field under a friendlier name in the next dialog (1, or 0 with 1500
// for an unknown field); the aliases are used up by that dialog.
// qm_FilterDialog shows the dialog modally: with withOrders nonzero the
// one with the table's orders, Count and Execute (Execute installs the
// expression as the table's query), else the one with Go. The initial text
// and the caption may be null. Returns 1 when the user executed, with the
// expression built copied into result (empty when the box was empty), 0
// when cancelled, -1 on failure (5900: the dialog's view library is
// missing or no display could be opened).
QM_API int32_t qm_FilterAlias(const char* alias, const char* fieldName);
QM_API int32_t qm_FilterDialog(const char* initialText, const char* caption, int32_t withOrders,
                               char* result, int32_t resultSize);
// Sets (on nonzero) or clears record recno's bit: the bits set this way
// become the query. Returns 1, or 0 for a record number outside the table
// (3100).
QM_API int32_t qm_SetQueryBit(int32_t recno, int32_t on);
// Record recno's bit in the query: 1 set, 0 clear or no query; -1 for a
// record number outside the table (3100).
QM_API int32_t qm_GetQueryBit(int32_t recno);
// Removes the query: every record is visible again as far as the filter
// and the deleted setting allow. Returns 1.
QM_API int32_t qm_ClearQuery();
// On: qm_SetQuery adds to the current query instead of replacing it.
// Returns the previous setting.
QM_API int32_t qm_SetQueryAccumulate(int32_t on);

// Keys built by the caller: the NTX driver refuses both with error 8150.
QM_API int32_t qm_KeyAdd(const char* key);
QM_API int32_t qm_KeyDrop(const char* key);

// Progress of long operations (pack) on the selected table: the callback
// receives the percentage (1 to 100). Null removes it; closing the table
// removes it too.
using QmProgressCallback = void (*)(void* context, int32_t percent);
QM_API int32_t qm_SetProgress(QmProgressCallback callback, void* context);

// Copying records. Text files are written and read as the table's own
// bytes, lines ending with CR LF; an exported file ends with one 0x1A.
// Formats (QmTextFormat):
enum QmTextFormat : int32_t {
  QM_TEXT_COMMA = 21,  // delimited by ",", character fields quoted, blanks trimmed
  QM_TEXT_SDF = 22,    // fixed width: every field at its stored width
  QM_TEXT_TAB = 23,    // delimited by TAB, quoted and trimmed like QM_TEXT_COMMA
  QM_TEXT_BLANK = 24,  // delimited by " ", quoted, nothing trimmed
  QM_TEXT_USER = 25,   // delimited by qm_SetTextDelimiter's character, no quotes
};
// The options of QM_TEXT_USER: the delimiter; trim nonzero trims blanks as
// QM_TEXT_COMMA does; memoPlaceholders nonzero writes one empty field for
// each M field (and on import drops one text field for each M, G or other
// variable field). Returns 1, or 0 without a table.
QM_API int32_t qm_SetTextDelimiter(char delimiter, int32_t trim, int32_t memoPlaceholders);
// Writes the visible records of the selected table (filter, scope, deleted
// setting and current order apply) into the text file, replacing it.
// Memo, general and other variable fields give no text. qm_SetProgress
// reports progress. Returns the number of lines written, or -1 on failure
// (1600 when the file cannot be created).
QM_API int32_t qm_CopyToText(const char* file, int32_t format);
// Appends one record for each line of the text file to the selected table.
// Returns the number of records appended, or -1 on failure (1800 when the
// file cannot be opened, 2300 when it is empty). A line whose record cannot
// be appended raises its error and the next line is still read; *failed
// (when not null) receives the number of errors raised on the way.
QM_API int32_t qm_AppendFromText(const char* file, int32_t format, int32_t* failed);
// Appends the visible records of the selected table to the table of area
// destination. fields: comma-separated names of the fields to copy, each
// copied into the destination's field of the same name (null or empty: every
// field the destination also has); condition: an expression that becomes the
// selected table's filter and stays in force (null or empty: none); whole
// nonzero copies whole record images (both tables must share one layout;
// fields is then ignored). Deleted records stay deleted. Returns the number
// of records copied, or -1 on failure (2000 for a read-only destination,
// 1500 for an unknown field name).
QM_API int32_t qm_CopyToTable(int32_t destination, const char* fields, const char* condition,
                              int32_t whole);

// Passwords, encryption and locks.
//
// A table is encrypted record by record: each record's body is stored
// encrypted under a key derived from a password of at most 8 characters
// (longer texts count with their first 8), and its status byte tells whether
// it is. Without the password an encrypted record reads as the bytes stored;
// a wrong password is not detected and reads as other bytes. With a
// password set, every record written or appended is stored encrypted.
//
// Sets the password of the selected table (null: none); the current record
// is read again with it. Returns 1, or 0 on failure.
QM_API int32_t qm_SetPassword(const char* password);
// Rewrites every record of the selected table encrypted under its password
// (qm_EncryptDbf) or plain (qm_DecryptDbf) and marks the table encrypted or
// plain. The table is locked as a whole while the run lasts; qm_SetProgress
// reports its progress. qm_DecryptDbf leaves the table without password.
// Returns 1, or 0 on failure: 850 without a password, 2000 on a table opened
// read-only, 8250 when another open of the table holds a lock. A run that
// stops early leaves the records done so far converted and keeps the whole
// table locked until qm_Unlock(0).
QM_API int32_t qm_EncryptDbf();
QM_API int32_t qm_DecryptDbf();
//
// Locks keep other programs, and other opens of the same table in this
// program, from locking what the caller is about to change. They matter
// for tables opened QM_SHARED; on other tables every request succeeds and
// nothing is recorded. A request kept out by another program retries until
// the lock timeout (qm_SetLockTimeout; below 1 counts as 1 second), one kept
// out by another area of this program fails at once; neither raises an
// error. Writing a record takes and releases its lock by itself, waiting as
// long as another program holds it; a record locked with qm_Rlock stays
// locked after it is written.
//
// Locks record recno (below 1: the current record) and adds it to the
// table's lock list; 1 when locked (also when it already was), else 0.
QM_API int32_t qm_Rlock(int32_t recno);
// Locks the whole table and its open orders, releasing this table's other
// locks first; 1 when locked, else 0.
QM_API int32_t qm_Flock();
// Releases record recno's lock; below 1 releases every lock of the table.
// Returns 1, or 0 when the system refused a release.
QM_API int32_t qm_Unlock(int32_t recno);
// 1 when record recno is locked, by this open of the table or another one;
// recno below 1 asks whether this open holds the whole table locked.
QM_API int32_t qm_IsLocked(int32_t recno);
// The number of records in the table's lock list.
QM_API int32_t qm_LockCount();
// Copies the record numbers of the lock list, in the order locked, into the
// buffer (at most size of them); returns how many the list holds, or -1.
QM_API int32_t qm_LockList(int32_t* buffer, int32_t size);
