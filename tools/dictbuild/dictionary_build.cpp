/*
 * Runs one table build as a fixed chain of stages: read the trans file or FreeDict database into
 * source entries, convert and order them into table entries, write the table, build its key tags,
 * then encrypt it. Each stage reports through the optional progress callback. The first stage that
 * fails stops the build, and its message goes into the result's error next to the counts gathered
 * so far.
 */
#include "tools/dictbuild/dictionary_build.h"

#include <exception>

#include "tools/dictbuild/key_tags.h"
#include "tools/dictbuild/table_encryption.h"
#include "tools/dictbuild/table_writer.h"

namespace rure::dictbuild {

BuildResult BuildDictionary(const BuildRequest& request, const StageProgress& progress) {
  BuildResult result;
  // Wraps the callback so the stages need not check for an empty one.
  const auto report = [&](const std::string& stage, int percent) {
    if (progress) progress(stage, percent);
  };
  SourceEntries source;
  report("reading " + request.input, -1);
  try {
    source = request.kind == SourceKind::kTrans
                 ? ReadTransFile(request.input, result.source)
                 : ReadFreedictDatabase(request.input, request.headwords, result.source);
  } catch (const std::exception& e) {
    result.error = e.what();
    return result;
  }
  result.sourceEntries = static_cast<int64_t>(source.size());

  report("converting and ordering entries", -1);
  const auto entries = MakeTableEntries(source, request.languages, result.conversion, result.counts);
  source = {};
  result.records = static_cast<int64_t>(entries.size());

  // Key tags of an earlier table at this path are removed before the new records are written.
  RemoveKeyTags(request.tablePath);
  result.error = WriteDictionaryTable(request.tablePath, entries,
                                      [&](int percent) { report("writing records", percent); });
  if (!result.error.empty()) return result;

  report("building index tags", -1);
  result.error = CreateKeyTags(request.tablePath);
  if (!result.error.empty()) return result;

  report("encrypting", -1);
  result.error = EncryptDictionaryTable(request.tablePath);
  if (!result.error.empty()) return result;
  // Set only after the last stage succeeds, so a failed encryption leaves it false.
  result.encrypted = true;
  return result;
}

}  // namespace rure::dictbuild
