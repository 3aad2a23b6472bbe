// The table engine's flat qm_ functions as the table component calls them.
// The engine library is never linked: it is loaded at run time and every
// function is bound by name into one table of pointers.
#pragma once

#include <cstdint>

#include "engine/qrd60.h"

namespace orrery {

// Each entry: return type, name, parameter list. The list is the whole set
// of names the component binds; a library lacking any of them is no usable
// engine.
#define ORRERY_ENGINE_FUNCTIONS(X)                                            \
  X(int32_t, qm_SetStringType, (int32_t type))                                \
  X(int32_t, qm_ErrorLevel, (int32_t level))                                  \
  X(int32_t, qm_Select, (int32_t area))                                       \
  X(int32_t, qm_WorkArea, (const char* alias))                                \
  X(int32_t, qm_SetEpoch, (int32_t year))                                     \
  X(int32_t, qm_SetDeleted, (int32_t on))                                     \
  X(int32_t, qm_SetCentury, (int32_t on))                                     \
  X(int32_t, qm_SetMemoBlockSize, (int32_t size))                             \
  X(int32_t, qm_SetDateFormat, (const char* format))                          \
  X(int32_t, qm_SetSoftSeek, (int32_t on))                                    \
  X(int32_t, qm_SetExact, (int32_t on))                                       \
  X(int32_t, qm_UseEx, (const char* path, const char* alias, int32_t openMode, \
                        int32_t driver, int32_t commitLevel))                 \
  X(int32_t, qm_SetTurboRead, (int32_t on))                                   \
  X(int32_t, qm_SetTranslate, (int32_t on))                                   \
  X(int32_t, qm_IsEncrypted, (int32_t currentRecord))                         \
  X(int32_t, qm_SetPassword, (const char* password))                          \
  X(int32_t, qm_FieldCount, ())                                               \
  X(int32_t, qm_RecSize, ())                                                  \
  X(int32_t, qm_RecCount, ())                                                 \
  X(const char*, qm_FieldName, (int32_t number))                              \
  X(char, qm_FieldType, (const char* name))                                   \
  X(int32_t, qm_FieldOffset, (const char* name))                              \
  X(int32_t, qm_FieldWidth, (const char* name))                               \
  X(int32_t, qm_FieldDecimals, (const char* name))                            \
  X(int32_t, qm_TagArea, (const char* tagName))                               \
  X(int32_t, qm_SetOrder, (int32_t order))                                    \
  X(const char*, qm_TagName, (int32_t order))                                 \
  X(const char*, qm_IndexName, (int32_t order))                               \
  X(int32_t, qm_IndexOrd, ())                                                 \
  X(int32_t, qm_Seek, (const char* key))                                      \
  X(int32_t, qm_GoTop, ())                                                    \
  X(int32_t, qm_GoBottom, ())                                                 \
  X(int32_t, qm_Skip, (int32_t count))                                        \
  X(int32_t, qm_Go, (int32_t recno))                                          \
  X(int32_t, qm_Eof, ())                                                      \
  X(int32_t, qm_Bof, ())                                                      \
  X(int32_t, qm_RecNo, ())                                                    \
  X(const char*, qm_Alias, (int32_t area))                                    \
  X(int32_t, qm_GetRecord, (char* buffer))                                    \
  X(int32_t, qm_PutRecord, (const char* buffer))                              \
  X(int32_t, qm_BlobType, (const char* name))                                 \
  X(int32_t, qm_GetBlobLength, (const char* name))                            \
  X(int32_t, qm_GetBlob, (const char* name, void* buffer, int32_t size))      \
  X(char*, qm_GetMemo, (const char* name, int32_t wrapWidth))                 \
  X(void, qm_MemDealloc, (void* block))                                       \
  X(int32_t, qm_PutBlob, (const char* name, const void* data, int32_t length)) \
  X(int32_t, qm_Replace, (const char* name, int32_t type, const void* value)) \
  X(int32_t, qm_Rlock, (int32_t recno))                                       \
  X(int32_t, qm_Unlock, (int32_t recno))                                      \
  X(int32_t, qm_AppendBlank, ())                                              \
  X(int32_t, qm_Commit, ())                                                   \
  X(int32_t, qm_Zap, ())                                                      \
  X(int32_t, qm_Close, ())                                                    \
  X(int32_t, qm_ErrorCode, ())                                                \
  X(const char*, qm_ErrorText, ())                                            \
  X(void, qm_ClearError, ())                                                  \
  X(const char*, qm_TagWarning, (int32_t index))

// One pointer per engine function, named like the function.
struct EngineApi {
// Turns each list entry into a null-initialised pointer field of the function's type, e.g.
// X(int32_t, qm_Go, (int32_t recno)) becomes int32_t(*qm_Go)(int32_t recno) = nullptr; a function
// that is never bound therefore stays null, which is how BindFunctions detects a missing export.
#define ORRERY_ENGINE_POINTER(result, name, params) result(*name) params = nullptr;
  // One field per list entry, in list order; EngineFunctionNames and BindFunctions expand the same
  // list, so adding an entry adds the field, its name and its binding step together.
  ORRERY_ENGINE_FUNCTIONS(ORRERY_ENGINE_POINTER)
#undef ORRERY_ENGINE_POINTER
};

// qm_Replace representation code of a memo text.
inline constexpr int32_t kReplaceMemoText = QM_MEMO_TEXT;

}  // namespace orrery
