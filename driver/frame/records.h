// Records that cross the boundary between the table engine and the driver.
//
// Every record here is byte-packed and keeps the documented field order and
// widths. A field documented as a 4-byte address is a native pointer, so the
// documented byte offsets hold exactly in a 32-bit build; the static_asserts
// at the end of this header check them there (`g++ -m32 -fsyntax-only`).
// On x86-64 the pointers are 8 bytes wide and later offsets move accordingly.
//
// Reserved gaps are bytes the engine may use for itself; the driver never
// touches them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__i386__)
#define QRD_CALL __attribute__((stdcall))
#else
#define QRD_CALL
#endif

struct TaskContext;
struct VALUE;
struct DBRELINFO;
struct WORKAREA;

#pragma pack(push, 1)

// One entry of the engine's area table: 250 of them, areas 0 to 249.
struct AreaEntry {
  uint16_t kind;   // table kind; the driver reads it only for blank dates
  WORKAREA* area;  // null for a free entry
};

constexpr int kAreaTableSize = 250;
constexpr int kScratchBufferSize = 32750;
constexpr int kTextBufferSize = 1648;  // from offset 1044 up to the epoch at 2692

// The engine's per-task record.
struct TaskContext {
  uint32_t taskId;             // 0: identifies the owning task of open files
  char* scratchBuffer;         // 4: 32,750-byte string space
  int32_t softSeek;            // 8
  int32_t deleted;             // 12: nonzero hides deleted records
  int32_t exact;               // 16
  uint8_t reserved20[12];      // 20
  char datePicture[13];        // 32: letters C Y M D and separators
  uint16_t fieldLookupMark;    // 45
  uint8_t reserved47[8];       // 47
  uint16_t lockTimeout;        // 55: seconds; below 1 counts as 1
  uint16_t currentArea;        // 57
  uint8_t reserved59[566];     // 59
  AreaEntry* areaTable;        // 625
  uint8_t reserved629[4];      // 629
  int32_t queryAccumulation;   // 633
  uint8_t reserved637[97];     // 637
  int32_t evaluationOrder;     // 734
  uint8_t reserved738[4];      // 738
  int16_t resultDecimals;      // 742
  char resultType;             // 744
  uint16_t resultLength;       // 745
  uint16_t evaluationArea;     // 747
  uint8_t reserved749[4];      // 749
  uint16_t freeStringSpace;    // 753
  int32_t evaluatingMark;      // 755
  uint8_t reserved759[1];      // 759
  int32_t exactComparison;     // 760
  uint8_t reserved764[260];    // 764
  int32_t defaultWidth;        // 1024
  int32_t defaultDecimals;     // 1028
  int32_t keyTranslation;      // 1032
  uint8_t reserved1036[4];     // 1036
  int32_t positioningMark;     // 1040
  char textBuffer[kTextBufferSize];  // 1044
  uint16_t epoch;              // 2692: 0 means the twentieth century
  uint8_t reserved2694[256];   // 2694
  int32_t charExpansion;       // 2950
  int32_t asciiOnlyCase;       // 2954
  int32_t extendedSeekCompare; // 2958
  uint8_t reserved2962[2048];  // 2962
  uint8_t* expansionTable;     // 5010
  uint8_t reserved5014[40];    // 5014
  int32_t likeTrims;           // 5054
  int32_t twoDigitYear;        // 5058
  int32_t noFileIdentity;      // 5062
};

// The engine's value record.
struct VALUE {
  uint16_t type;      // 0: type code (requested or delivered representation)
  uint16_t length;    // 2
  int16_t decimals;   // 4
  uint16_t position;  // 6: field position, first data byte counted as 2
  union {             // 8
    int16_t i16;
    int32_t i32;
    double number;
    void* ptr;
    char* text;
    uint8_t raw[8];
  } data;
  int32_t empty;      // 16: set by get-value when asked to test emptiness
  uint32_t blobSize;  // 20
};

// Type codes of the VALUE type field: the representation a caller asks for,
// or, after a describe (code 0), the one the field delivers.
enum ValueType : uint16_t {
  kValueDescribe = 0,        // get-value fills in the field's natural code
  kValueInteger16 = 1,       // 16-bit integer
  kValueInteger32 = 2,       // 32-bit integer
  kValueDouble = 8,          // double
  kValueNumeric = 10,        // numeric field (describe only; letter N or F in the data)
  kValueDayNumber = 32,      // date as a Julian day number
  kValueLogical = 128,       // 0 or 1
  kValueCharacter = 1024,    // text in the caller's buffer
  kValueDateText = 1056,     // date as text after the engine's date picture
  kValueMemoText = 3072,     // memo text
  kValuePicture = 4096,      // picture blob
  kValueBlob = 8192,         // blob (describe), or a blob stored from a file
  kValueBlobBytes = 8193,    // blob bytes
  kValueGeneral = 8195,      // general field (describe only)
  kValueNull = 5,            // an expression result without a value
};

// The engine's record for one open table.
struct WORKAREA {
  TaskContext* task;            // 0
  uint8_t reserved4[4];         // 4
  uint16_t areaNumber;          // 8
  uint16_t fieldExtent;         // 10
  uint8_t reserved12[2];        // 12
  VALUE* resultItem;            // 14
  DBRELINFO* childRelations;    // 18
  DBRELINFO* pendingRelation;   // 22
  uint16_t childStartCount;     // 26
  uint8_t reserved28[26];       // 28
  int32_t filterDialogIndexAware;  // 54
  char* filterDialogText;       // 58
  char* filterDialogCaption;    // 62
  uint8_t reserved66[2];        // 66
  void* filterDialogAliasList;  // 68
  uint8_t reserved72[10];       // 72
  uint8_t passwordSet;          // 82
  uint8_t password[8];          // 83: the record key derived from the password
  void* workBlock;              // 91: freed by close when nonzero
  uint8_t reserved95[5];        // 95
  int32_t memoOpen;             // 100
  uint8_t reserved104[5];       // 104
  void* tableState;             // 109: the driver's TableState
  void* currentField;           // 113: FieldEntry last named
  uint8_t reserved117[4];       // 117
  int32_t variableTextMode;     // 121
  void* progressWindow;         // 125: a message-window handle
  int32_t trimmedBlankCounter;  // 129
  int32_t trimmedBlankCounting; // 133
  int32_t cacheHint;            // 137: 2 makes shared files cached
  int32_t hiddenReason;         // 141
  uint8_t reserved145[4];       // 145
  char userDelimiter;           // 149
  int32_t trimUserDelimited;    // 150
  int32_t memoPlaceholders;     // 154
  uint8_t reserved158[34];      // 158
};

struct DBOPENINFO {
  uint16_t areaNumber;   // 0: set to 0 by the driver when the call fails
  const char* fileName;  // 2
  const char* alias;     // 6
  int32_t shared;        // 10
  int32_t readOnly;      // 14
};

struct DBFIELDINFO {
  const char* name;     // 0
  uint16_t typeCode;    // 4: 0, 10, 32, 128, 1024 or 3072
  uint16_t typeLetter;  // 6: used with type codes 0 and 10
  uint16_t length;      // 8: adjusted in place
  uint16_t decimals;    // 10: adjusted in place
};

struct DBORDERINFO {
  const char* bagName;  // 0: index file name
  VALUE* result;        // 4: order number in and out
  uint8_t reserved8[8]; // 8
};

struct DBORDERCONDINFO {
  uint8_t reserved0[4];  // 0
  const char* forText;   // 4: FOR expression text, null for none
  uint8_t reserved8[32]; // 8
  int32_t descending;    // 40
};

struct DBORDERCREATEINFO {
  DBORDERCONDINFO* condition;  // 0
  const char* bagName;         // 4: null makes the creation fail
  uint8_t reserved8[4];        // 8
  uint8_t flags;               // 12: bit 0 unique
  uint8_t reserved13[1];       // 13
  VALUE* result;               // 14: compiled key, then the new order number
  VALUE* keyExpression;        // 18: data addresses the key expression text
};

struct DBSCOPE {
  const char* top;     // 0
  const char* bottom;  // 4: or null
};

// Flags of a locate, in the 16-bit data field of DBSCOPEINFO::flags.
enum LocateFlag : uint16_t {
  kLocateForward = 1,       // search toward the bottom (else toward the top)
  kLocateNewCondition = 4,  // compile the condition text given
  kLocateContinue = 8,      // skip one record before the first test
};

struct DBSCOPEINFO {
  VALUE* compiled;         // 0: receives the compiled handle
  VALUE* condition;        // 4: data holds the condition text
  uint8_t reserved8[12];   // 8
  VALUE* recordFound;      // 20: data receives the record found
  VALUE* flags;            // 24: 16-bit flags in the data field
};

struct DBFILTERINFO {
  VALUE* compiled;  // 0: data receives the compiled handle
  VALUE* text;      // 4: data holds the filter text
};

struct DBRELINFO {
  VALUE* compiled;    // 0
  VALUE* text;        // 4
  WORKAREA* parent;   // 8
  WORKAREA* child;    // 12
  DBRELINFO* next;    // 16
};

struct DBLOCKINFO {
  int32_t recno;          // 0: methods 2 and 3; 0 and -1 mean the file for 3
  uint16_t method;        // 4: 1 file, 2 record, 3 test, 4 list, 5 count
  int32_t result;         // 6
  int32_t* list;          // 10: method 4
  uint16_t count;         // 14: method 5
};

struct DBTRANSITEM {
  uint16_t source;       // 1-based field number in the source table
  uint16_t destination;  // 1-based field number in the destination table
};

struct DBTRANSINFO {
  WORKAREA* destination;  // 0: null for text transfers
  DBSCOPEINFO scope;      // 4: only scope.condition is used (FOR text)
  uint16_t flags;         // 32: 1 whole records, 4 export to a text file
  int16_t itemCount;      // 34
  DBTRANSITEM* items;     // 36
  const char* textFile;   // 40
  uint16_t format;        // 44
};

struct DBFILTERALIAS {
  uint8_t reserved0[4];  // 0
  char alias[16];        // 4
  char fieldName[17];    // 20
  uint16_t fieldNumber;  // 37: 1-based
};

#pragma pack(pop)

#if defined(__i386__)
#define QRD_CHECK_OFFSET(type, field, offset) \
  static_assert(offsetof(type, field) == (offset), #type "." #field)
QRD_CHECK_OFFSET(TaskContext, scratchBuffer, 4);
QRD_CHECK_OFFSET(TaskContext, datePicture, 32);
QRD_CHECK_OFFSET(TaskContext, fieldLookupMark, 45);
QRD_CHECK_OFFSET(TaskContext, lockTimeout, 55);
QRD_CHECK_OFFSET(TaskContext, currentArea, 57);
QRD_CHECK_OFFSET(TaskContext, areaTable, 625);
QRD_CHECK_OFFSET(TaskContext, queryAccumulation, 633);
QRD_CHECK_OFFSET(TaskContext, evaluationOrder, 734);
QRD_CHECK_OFFSET(TaskContext, resultDecimals, 742);
QRD_CHECK_OFFSET(TaskContext, resultType, 744);
QRD_CHECK_OFFSET(TaskContext, resultLength, 745);
QRD_CHECK_OFFSET(TaskContext, evaluationArea, 747);
QRD_CHECK_OFFSET(TaskContext, freeStringSpace, 753);
QRD_CHECK_OFFSET(TaskContext, evaluatingMark, 755);
QRD_CHECK_OFFSET(TaskContext, exactComparison, 760);
QRD_CHECK_OFFSET(TaskContext, defaultWidth, 1024);
QRD_CHECK_OFFSET(TaskContext, defaultDecimals, 1028);
QRD_CHECK_OFFSET(TaskContext, keyTranslation, 1032);
QRD_CHECK_OFFSET(TaskContext, positioningMark, 1040);
QRD_CHECK_OFFSET(TaskContext, textBuffer, 1044);
QRD_CHECK_OFFSET(TaskContext, epoch, 2692);
QRD_CHECK_OFFSET(TaskContext, charExpansion, 2950);
QRD_CHECK_OFFSET(TaskContext, asciiOnlyCase, 2954);
QRD_CHECK_OFFSET(TaskContext, extendedSeekCompare, 2958);
QRD_CHECK_OFFSET(TaskContext, expansionTable, 5010);
QRD_CHECK_OFFSET(TaskContext, likeTrims, 5054);
QRD_CHECK_OFFSET(TaskContext, twoDigitYear, 5058);
QRD_CHECK_OFFSET(TaskContext, noFileIdentity, 5062);
static_assert(sizeof(AreaEntry) == 6, "AreaEntry");
QRD_CHECK_OFFSET(VALUE, length, 2);
QRD_CHECK_OFFSET(VALUE, decimals, 4);
QRD_CHECK_OFFSET(VALUE, position, 6);
QRD_CHECK_OFFSET(VALUE, data, 8);
QRD_CHECK_OFFSET(VALUE, empty, 16);
QRD_CHECK_OFFSET(VALUE, blobSize, 20);
QRD_CHECK_OFFSET(WORKAREA, areaNumber, 8);
QRD_CHECK_OFFSET(WORKAREA, fieldExtent, 10);
QRD_CHECK_OFFSET(WORKAREA, resultItem, 14);
QRD_CHECK_OFFSET(WORKAREA, childRelations, 18);
QRD_CHECK_OFFSET(WORKAREA, pendingRelation, 22);
QRD_CHECK_OFFSET(WORKAREA, childStartCount, 26);
QRD_CHECK_OFFSET(WORKAREA, filterDialogIndexAware, 54);
QRD_CHECK_OFFSET(WORKAREA, filterDialogText, 58);
QRD_CHECK_OFFSET(WORKAREA, filterDialogCaption, 62);
QRD_CHECK_OFFSET(WORKAREA, filterDialogAliasList, 68);
QRD_CHECK_OFFSET(WORKAREA, passwordSet, 82);
QRD_CHECK_OFFSET(WORKAREA, password, 83);
QRD_CHECK_OFFSET(WORKAREA, workBlock, 91);
QRD_CHECK_OFFSET(WORKAREA, memoOpen, 100);
QRD_CHECK_OFFSET(WORKAREA, tableState, 109);
QRD_CHECK_OFFSET(WORKAREA, currentField, 113);
QRD_CHECK_OFFSET(WORKAREA, variableTextMode, 121);
QRD_CHECK_OFFSET(WORKAREA, progressWindow, 125);
QRD_CHECK_OFFSET(WORKAREA, trimmedBlankCounter, 129);
QRD_CHECK_OFFSET(WORKAREA, trimmedBlankCounting, 133);
QRD_CHECK_OFFSET(WORKAREA, cacheHint, 137);
QRD_CHECK_OFFSET(WORKAREA, hiddenReason, 141);
QRD_CHECK_OFFSET(WORKAREA, userDelimiter, 149);
QRD_CHECK_OFFSET(WORKAREA, trimUserDelimited, 150);
QRD_CHECK_OFFSET(WORKAREA, memoPlaceholders, 154);
QRD_CHECK_OFFSET(DBOPENINFO, fileName, 2);
QRD_CHECK_OFFSET(DBOPENINFO, alias, 6);
QRD_CHECK_OFFSET(DBOPENINFO, shared, 10);
QRD_CHECK_OFFSET(DBOPENINFO, readOnly, 14);
QRD_CHECK_OFFSET(DBFIELDINFO, typeCode, 4);
QRD_CHECK_OFFSET(DBFIELDINFO, typeLetter, 6);
QRD_CHECK_OFFSET(DBFIELDINFO, length, 8);
QRD_CHECK_OFFSET(DBFIELDINFO, decimals, 10);
QRD_CHECK_OFFSET(DBORDERCONDINFO, forText, 4);
QRD_CHECK_OFFSET(DBORDERCONDINFO, descending, 40);
QRD_CHECK_OFFSET(DBORDERCREATEINFO, bagName, 4);
QRD_CHECK_OFFSET(DBORDERCREATEINFO, flags, 12);
QRD_CHECK_OFFSET(DBORDERCREATEINFO, result, 14);
QRD_CHECK_OFFSET(DBORDERCREATEINFO, keyExpression, 18);
QRD_CHECK_OFFSET(DBSCOPE, bottom, 4);
QRD_CHECK_OFFSET(DBSCOPEINFO, condition, 4);
QRD_CHECK_OFFSET(DBSCOPEINFO, recordFound, 20);
QRD_CHECK_OFFSET(DBSCOPEINFO, flags, 24);
static_assert(sizeof(DBSCOPEINFO) == 28, "DBSCOPEINFO");
QRD_CHECK_OFFSET(DBFILTERINFO, text, 4);
QRD_CHECK_OFFSET(DBRELINFO, text, 4);
QRD_CHECK_OFFSET(DBRELINFO, parent, 8);
QRD_CHECK_OFFSET(DBRELINFO, child, 12);
QRD_CHECK_OFFSET(DBRELINFO, next, 16);
QRD_CHECK_OFFSET(DBLOCKINFO, method, 4);
QRD_CHECK_OFFSET(DBLOCKINFO, result, 6);
QRD_CHECK_OFFSET(DBLOCKINFO, list, 10);
QRD_CHECK_OFFSET(DBLOCKINFO, count, 14);
QRD_CHECK_OFFSET(DBTRANSINFO, scope, 4);
QRD_CHECK_OFFSET(DBTRANSINFO, flags, 32);
QRD_CHECK_OFFSET(DBTRANSINFO, itemCount, 34);
QRD_CHECK_OFFSET(DBTRANSINFO, items, 36);
QRD_CHECK_OFFSET(DBTRANSINFO, textFile, 40);
QRD_CHECK_OFFSET(DBTRANSINFO, format, 44);
QRD_CHECK_OFFSET(DBFILTERALIAS, alias, 4);
QRD_CHECK_OFFSET(DBFILTERALIAS, fieldName, 20);
QRD_CHECK_OFFSET(DBFILTERALIAS, fieldNumber, 37);
#undef QRD_CHECK_OFFSET
#endif
