// The take-over's dialogs: the choice of collection and lesson
// (TVerschiebenDialog), the name of a new lesson (TLekNameDialog) and the
// notice about a write-protected collection (TSchreibschutzInfoDialog).
// They show a CollectionChoice and pass the user's actions to it.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <vector>

#include "app/shell/forms/own_fenster.h"
#include "app/trainer/collection_choice.h"
#include "app/trainer/collection_list.h"

namespace rure::trainer {

// Shows a take-over notice through the program's message dialog.
void ShowTakeOverNotice(const Notice& notice);

class TLekNameDialog : public shell::TOwnFenster {
  Q_OBJECT

 public:
  explicit TLekNameDialog(QWidget* parent = nullptr);
  // Opens with `name` filled in and selected.
  void Prepare(const QString& name);
  QString Name() const { return NameEdit->text(); }

  QLabel* NameLabel;
  QLineEdit* NameEdit;

 private:
  void OkButtonClick();
};

class TSchreibschutzInfoDialog : public shell::TOwnFenster {
  Q_OBJECT

 public:
  explicit TSchreibschutzInfoDialog(QWidget* parent = nullptr);

  QLabel* Ueberschrift;
  QLabel* TextLabel;
  QLabel* Text2Label;
  QCheckBox* NichtMehr;
};

class TVerschiebenDialog : public shell::TOwnFenster {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 440;
  static constexpr int kClientHeight = 330;
  // Item data of the tree: the icon number, and a collection's file name.
  static constexpr int kIconRole = Qt::UserRole + 1;
  static constexpr int kFileRole = Qt::UserRole + 2;

  TVerschiebenDialog(CollectionChoice& choice, QWidget* parent = nullptr);

  // Fills the tree once: the root with `rootText` and `rootIcon`, the groups
  // and their collections, sorted, the root expanded.
  void FillTree(const QString& rootText, int rootIcon, const std::vector<CollectionGroup>& groups);
  // Captions and texts in the dialog language; forgets lessons added before.
  void Prepare();

  QLabel* ObenLabel;
  QLabel* VokabelnLabel;
  QLabel* LektionenLabel;
  QTreeWidget* VerschiebenBaum;
  QListWidget* LektionenBox;
  QPushButton* NeuButton;
  QPushButton* OkButton;
  QPushButton* AbbrechenButton;

  void VerschiebenBaumChange();
  void NeuButtonClick();
  void OkButtonClick();

 private:
  void ShowLessons();
  CollectionChoice& choice_;
};

}  // namespace rure::trainer
