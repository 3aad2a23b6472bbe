// Runs the qrd program as a user would, from a fresh directory per test, and
// reads back what it wrote.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qrd::testing {

// exit_code stays -1 when popen fails or the program ended without a normal exit; err holds what
// the program wrote to standard error.
struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Reads the whole file in binary mode; a missing file gives an empty string because the stream
// fails at once.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

class QrdProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::absolute("scratch") /
           (std::string(info->test_suite_name()) + "." + info->name());
    // Removing the directory first keeps files of an earlier run of the same test out of this one.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The program is built next to the test.
    qrd_ = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "qrd";
    // ASSERT in SetUp stops the test before Run is used with a missing program.
    ASSERT_TRUE(std::filesystem::exists(qrd_)) << qrd_;
    // Only the path is set; each test creates the table itself with the create command.
    table_ = (dir_ / "T.DBF").string();
  }

  RunResult Run(const std::vector<std::string>& args) {
    std::string command = Quote(qrd_.string());
    for (const std::string& arg : args) command += " " + Quote(arg);
    const std::filesystem::path err_file = dir_ / "stderr.txt";
    // popen reads standard output only, so standard error goes to a file in the test's directory
    // and is read after the program ends.
    command += " 2>" + Quote(err_file.string());
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, n);
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadFile(err_file);
    return result;
  }

  // Runs a command that must succeed and returns its output.
  std::string Ok(const std::vector<std::string>& args) {
    RunResult result = Run(args);
    // EXPECT lets the test go on with whatever output came back, naming the command and its error
    // text on failure.
    EXPECT_EQ(result.exit_code, 0) << args[0] << ": " << result.err;
    return result.out;
  }

  std::filesystem::path dir_;
  std::filesystem::path qrd_;
  std::string table_;

 private:
  // Single-quotes a word for the shell: each quote becomes '\'' (close, escaped quote, reopen), so
  // it's becomes 'it'\''s'.
  static std::string Quote(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
};

}  // namespace qrd::testing
