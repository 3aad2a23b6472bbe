// Dates: "CCYYMMDD" field text, Julian day numbers, and the engine's date
// picture (letters C, Y, M, D between separators; three or more M letters
// stand for the English month name).
#pragma once

#include <cstdint>

#include "driver/frame/records.h"

namespace qrd::dbf {

// The blank date of tables whose kind in the engine's area table is 1 or 11.
constexpr double kBlankDateMarker = 1.0E100;
constexpr int kDateTextLength = 8;

bool IsLeapYear(int year);
// Days of a month, 0 for a month outside 1 to 12.
int DaysInMonth(int year, int month);
// Whether year, month and day form a date of the years 1 to 9999.
bool IsValidDate(int year, int month, int day);

// Julian day number of a valid date.
int32_t DayNumber(int year, int month, int day);
// The date of a day number; false when it lies outside the years 1 to 9999.
bool DateOfDayNumber(int64_t dayNumber, int* year, int* month, int* day);

// Day number of the first eight bytes of text when they are a valid
// "CCYYMMDD" date; false for blank and invalid text.
bool DayNumberOfText(const char* ccyymmdd, int32_t* dayNumber);

// The value of a blank date for an area: the marker for table kinds 1 and 11,
// otherwise 0.
double BlankDateValue(const TaskContext& task, uint16_t area);
// Whether a day-number value means "no date": 0, the marker, not a number.
bool IsBlankDateValue(double dayNumber);
// Day number of "CCYYMMDD" text, or blankValue when it is blank or invalid.
double DateValueOfText(const char* ccyymmdd, double blankValue);

// "CCYYMMDD" of a day number into out (8 characters and a zero byte). A blank
// value gives eight spaces; a day number without a valid date raises 2900
// "Invalid date" and returns false with out blank.
bool DateTextOfDayNumber(double dayNumber, char* out);

// The "CCYYMMDD" date formatted after picture into out (as long as the
// picture, plus a zero byte). A blank date gives the picture with its
// letters replaced by spaces.
void FormatDate(const char* ccyymmdd, const char* picture, char* out);

// Text typed after picture read back as "CCYYMMDD" into out (8 characters and
// a zero byte). Years without a century take it from epoch (0 means the
// 1900s). Text that gives no valid date yields eight spaces.
void ParseDate(const char* text, const char* picture, int epoch, char* out);

}  // namespace qrd::dbf
