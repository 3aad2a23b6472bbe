// The evaluation routines of the function table, by family. Each computes
// its row's result in place (see Routine in expr_table.h).
#pragma once

#include "driver/expr/expr_table.h"
#include "driver/expr/machine.h"

namespace qrd::expr {

#define QRD_ROUTINE(name) void name(Machine& m, StackEntry* first)

// Constants and logical operators (logic_routines.cpp).
QRD_ROUTINE(RoutineTrue);
QRD_ROUTINE(RoutineFalse);
QRD_ROUTINE(RoutineNot);
QRD_ROUTINE(RoutineAnd);
QRD_ROUTINE(RoutineOr);

// Arithmetic (arithmetic_routines.cpp).
QRD_ROUTINE(RoutinePower);
QRD_ROUTINE(RoutineMultiply);
QRD_ROUTINE(RoutineDivide);
QRD_ROUTINE(RoutineModulo);
QRD_ROUTINE(RoutineAddNumbers);
QRD_ROUTINE(RoutineAddDays);
QRD_ROUTINE(RoutineConcat);
QRD_ROUTINE(RoutineSubtractNumbers);
QRD_ROUTINE(RoutineSubtractDays);
QRD_ROUTINE(RoutineSubtractStrings);

// Comparisons (comparison_routines.cpp).
QRD_ROUTINE(RoutineEqual);
QRD_ROUTINE(RoutineExactEqual);
QRD_ROUTINE(RoutineNotEqual);
QRD_ROUTINE(RoutineLess);
QRD_ROUTINE(RoutineLessEqual);
QRD_ROUTINE(RoutineGreater);
QRD_ROUTINE(RoutineGreaterEqual);
QRD_ROUTINE(RoutineContains);
QRD_ROUTINE(RoutineLike);

// Strings (string_routines.cpp).
QRD_ROUTINE(RoutineAllTrim);
QRD_ROUTINE(RoutineAt);
QRD_ROUTINE(RoutineRat);
QRD_ROUTINE(RoutineChr);
QRD_ROUTINE(RoutineBlanks);
QRD_ROUTINE(RoutineLeft);
QRD_ROUTINE(RoutineRight);
QRD_ROUTINE(RoutineSubstr);
QRD_ROUTINE(RoutineLen);
QRD_ROUTINE(RoutineLTrim);
QRD_ROUTINE(RoutineRTrim);
QRD_ROUTINE(RoutinePadL);
QRD_ROUTINE(RoutinePadR);
QRD_ROUTINE(RoutinePadC);
QRD_ROUTINE(RoutineDescend);

// Case conversion (case_routines.cpp).
QRD_ROUTINE(RoutineUpper);
QRD_ROUTINE(RoutineLower);
QRD_ROUTINE(RoutineOemUpper);
QRD_ROUTINE(RoutineOemLower);

// Numbers and binary conversions (number_routines.cpp).
QRD_ROUTINE(RoutineVal);
QRD_ROUTINE(RoutineStr);
QRD_ROUTINE(RoutineStrZero);
QRD_ROUTINE(RoutineL2Bin);
QRD_ROUTINE(RoutineI2Bin);

// Dates and times (date_routines.cpp).
QRD_ROUTINE(RoutineCtod);
QRD_ROUTINE(RoutineStod);
QRD_ROUTINE(RoutineDtosText);
QRD_ROUTINE(RoutineDtosValue);
QRD_ROUTINE(RoutineDtocText);
QRD_ROUTINE(RoutineDtocValue);
QRD_ROUTINE(RoutineDate);
QRD_ROUTINE(RoutineDayValue);
QRD_ROUTINE(RoutineDayText);
QRD_ROUTINE(RoutineMonthValue);
QRD_ROUTINE(RoutineMonthText);
QRD_ROUTINE(RoutineYearValue);
QRD_ROUTINE(RoutineYearText);
QRD_ROUTINE(RoutineTime);
QRD_ROUTINE(RoutineTimeOfDay);

// Record and area functions (record_routines.cpp).
QRD_ROUTINE(RoutineDeleted);
QRD_ROUTINE(RoutineRecno);
QRD_ROUTINE(RoutineRecCount);
QRD_ROUTINE(RoutineEof);
QRD_ROUTINE(RoutineBof);
QRD_ROUTINE(RoutineFound);
QRD_ROUTINE(RoutineSelect);
QRD_ROUTINE(RoutineAlias);
QRD_ROUTINE(RoutineQmVfget);

// Order functions (order_routines.cpp).
QRD_ROUTINE(RoutineOrder);
QRD_ROUTINE(RoutineOrdKey);
QRD_ROUTINE(RoutineQKeyVal);

// Tests of values (value_test_routines.cpp).
QRD_ROUTINE(RoutineEmpty);
QRD_ROUTINE(RoutineIsNull);
QRD_ROUTINE(RoutineIif);

// Pictures, patterns, phonetics.
QRD_ROUTINE(RoutineTransform);  // transform_routine.cpp
QRD_ROUTINE(RoutineSqlLike);    // like_routines.cpp
QRD_ROUTINE(RoutineSoundex);    // soundex.cpp

// User-defined functions (udf_call.cpp).
QRD_ROUTINE(RoutineUserFunction);

#undef QRD_ROUTINE

}  // namespace qrd::expr
