/* User-defined functions for the expression tests: plain C functions that
   take their arguments by address and return the address of their result. */
#include <stdio.h>
#include <string.h>

static char g_text[256];
static double g_number;
static int g_logical;

/* S -> S: the text reversed. */
const char* Reverse(const char* text) {
  size_t n = strlen(text);
  if (n >= sizeof g_text) n = sizeof g_text - 1;
  for (size_t i = 0; i < n; ++i) g_text[i] = text[n - 1 - i];
  g_text[n] = 0;
  return g_text;
}

/* N N -> N: the sum. */
const double* AddNumbers(const double* a, const double* b) {
  g_number = *a + *b;
  return &g_number;
}

/* (none) -> L: always true. */
const int* AlwaysTrue(void) {
  g_logical = 1;
  return &g_logical;
}

/* J -> J: the next day. */
const double* NextDay(const double* day) {
  g_number = *day + 1;
  return &g_number;
}

/* S N -> S: the text repeated n times (at most 200 bytes). */
const char* Repeat(const char* text, const double* times) {
  size_t used = 0, n = strlen(text);
  g_text[0] = 0;
  for (int i = 0; i < (int)*times && used + n < 200; ++i, used += n) memcpy(g_text + used, text, n);
  g_text[used] = 0;
  return g_text;
}

/* S -> S: no value at all. */
const char* NoValue(const char* text) {
  (void)text;
  return NULL;
}

/* D -> S: the date text wrapped in brackets. */
const char* Bracket(const char* date) {
  snprintf(g_text, sizeof g_text, "[%s]", date);
  return g_text;
}
