// A list box with a header of three sections above owner-drawn rows of
// fixed height. Each row is one text whose columns are separated by "|",
// plus a whole number (the row's datum); column k is drawn under header
// section k.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class QHeaderView;
class QListWidget;
class QStandardItemModel;

namespace rure::toolkit {

class THeaderListBox : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSections = 3;

  explicit THeaderListBox(QWidget* parent = nullptr);

  // The rows' font. The row height becomes the height of "Agq" in it plus 4.
  void SetRowFont(const QFont& font);
  QFont RowFont() const { return rowFont_; }
  int RowHeight() const { return rowHeight_; }
  // The width of `text` in the rows' font.
  int TextWidth(const QString& text) const;

  void SetCaption(int section, const QString& caption);
  QString Caption(int section) const;
  void SetSectionWidth(int section, int width);
  int SectionWidth(int section) const;

  void Clear();
  void AddRow(const QString& text, int datum);
  int Count() const;
  QString RowText(int row) const;
  int RowDatum(int row) const;
  // -1 when no row is selected.
  int CurrentRow() const;
  // Selects a row (-1: none) without emitting rowClicked.
  void SetCurrentRow(int row);

  QListWidget* List() const { return list_; }
  QHeaderView* Header() const { return header_; }
  // The width the rows may use: the list's inside without its scroll bar.
  int ListWidth() const;

 signals:
  // The user picked a row with the mouse or the keyboard.
  void rowClicked(int row);
  void rowDoubleClicked(int row);
  // The list got the keyboard focus.
  void listEntered();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QHeaderView* header_;
  QStandardItemModel* headerModel_;
  QListWidget* list_;
  QFont rowFont_;
  int rowHeight_ = 0;
};

}  // namespace rure::toolkit
