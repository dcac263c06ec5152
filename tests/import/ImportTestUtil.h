#pragma once
// Shared by the importer tests: a clean global state per test and short ways
// to read what an import added.
#include <gtest/gtest.h>

#include <vector>

#include "commands/OpenLog.h"
#include "model/File.h"
#include "model/Globe.h"
#include "tests/support/TempHome.h"

namespace importtest {

// Every test starts with no log and the start span.
class ImportTest : public ::testing::Test {
protected:
  void SetUp() override { Globe::ResetState(); }

  static Int32 LogCount() { return Globe::Files.Ubound(); }
  // The last log added; fails the test when there is none.
  static File& Last() {
    if (Globe::Files.Ubound() < 1) throw std::runtime_error("no log was added");
    return *Globe::Files(Globe::Files.Ubound());
  }
  static std::vector<Double> Vals(const File& f, Int32 item) {
    const Array<Double>& v = f.Items(item)->Vals;
    return std::vector<Double>(v.begin(), v.end());
  }
  static std::vector<String> Names(const File& f) {
    std::vector<String> n;
    for (Int32 i = 1; i <= f.Items.Ubound(); ++i) n.push_back(f.Items(i)->Name);
    return n;
  }
  static String ReadFixture(const std::string& name) {
    String text = testsupport::ReadFile(testsupport::Fixture("import/" + name));
    if (text.empty()) throw std::runtime_error("missing fixture " + name);
    return text;
  }
};

using V = std::vector<Double>;
using N = std::vector<String>;

}  // namespace importtest
