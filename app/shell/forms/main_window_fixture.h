// Fixture of the tests of the main window and the windows it opens: a
// dictionary of given entries and the window on it, German texts.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <fstream>
#include <memory>
#include <vector>

#include "app/lookup/dictionary_fixture.h"
#include "app/shell/forms/form_environment.h"
#include "app/shell/forms/forms_test_support.h"
#include "app/shell/forms/wbuch_dialog.h"

namespace rure::shell::testing {

class MainWindowFixture : public lookup::DictionaryTest {
 protected:
  void SetUp() override {
    DictionaryTest::SetUp();
    Forms() = FormEnvironment();
    settings_.interval = 20;
    settings_.seek = false;
  }

  void TearDown() override {
    window_.reset();
    Forms() = FormEnvironment();
    DictionaryTest::TearDown();
  }

  // The window on a dictionary of these entries, shown with the focus in
  // the edit.
  void OpenWindow(const std::vector<lookup::FixtureEntry>& entries) {
    MakeDictionary(entries);
    texts_ = std::make_unique<DialogTexts>(
        std::make_unique<MemoryTextTable>(std::map<int, std::string>{}), dir_.string());
    MainWindowContext context;
    context.session = &session_;
    context.settings = &settings_;
    context.texts = texts_.get();
    context.speechAvailable = speechAvailable_;
    window_ = std::make_unique<TWBuchDialog>(context, actions_);
    window_->ShowMainWindow(0);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  QLineEdit& Edit() { return *window_->SuchEdit; }
  toolkit::THeaderListBox& List() { return *window_->ErgebnisListe; }

  std::vector<QString> ListRows() {
    std::vector<QString> rows;
    for (int i = 0; i < List().Count(); ++i) rows.push_back(List().RowText(i));
    return rows;
  }

  // Types text and presses Enter, as the user does.
  void LookUp(const QString& text) {
    Edit().clear();
    QTest::keyClicks(&Edit(), text);
    QTest::keyClick(&Edit(), Qt::Key_Return);
  }

  Settings settings_;
  MainWindowActions actions_;
  bool speechAvailable_ = false;
  std::unique_ptr<DialogTexts> texts_;
  std::unique_ptr<TWBuchDialog> window_;
};

}  // namespace rure::shell::testing
