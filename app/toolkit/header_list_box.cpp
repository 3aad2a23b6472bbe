/*
 * Builds a three-column list from a header view stacked above a QListWidget. Each row is one
 * string whose "|"-separated parts a custom delegate draws under the header's current section
 * positions. The delegate reads the row height through a pointer into the box, so SetRowFont
 * changes take effect on the next layout. Section resizes repaint the rows. Mouse and keyboard
 * picks are forwarded as rowClicked, and SetCurrentRow changes the selection silently.
 */
#include "app/toolkit/header_list_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace rure::toolkit {
namespace {

// The datum is kept in its own role, apart from the displayed text.
constexpr int kDatumRole = Qt::UserRole + 1;
constexpr int kCellPadding = 2;

// Draws a row's columns under the header's sections.
class ColumnDelegate : public QStyledItemDelegate {
 public:
  ColumnDelegate(QHeaderView* header, const int* rowHeight, QObject* parent)
      : QStyledItemDelegate(parent), header_(header), rowHeight_(rowHeight) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    // Every row gets the box's row height, however tall the text is; it is read through the
    // pointer at each call.
    return QSize(option.rect.width(), *rowHeight_);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter->setFont(option.font);
    // Parts past the third are not drawn; a row with fewer parts leaves the remaining sections
    // blank.
    const QStringList columns = index.data(Qt::DisplayRole).toString().split(QLatin1Char('|'));
    for (int section = 0; section < THeaderListBox::kSections && section < columns.size();
         ++section) {
      // The viewport position accounts for any horizontal scroll of the header, so columns stay
      // under their sections.
      const int left = header_->sectionViewportPosition(section);
      const int width = header_->sectionSize(section);
      // A section of 4 pixels or less leaves no room inside the 2-pixel padding on each side, so
      // its column is skipped.
      if (width <= 2 * kCellPadding) continue;
      QRect cell(option.rect.left() + left + kCellPadding, option.rect.top(),
                 width - 2 * kCellPadding, option.rect.height());
      // Text too wide for its cell is cut with an ellipsis instead of running into the next
      // column.
      const QString text = option.fontMetrics.elidedText(columns[section], Qt::ElideRight,
                                                         cell.width());
      painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    // The focused row gets a dotted frame one pixel inside its rectangle.
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(palette.text().color(), 1, Qt::DotLine));
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }

 private:
  QHeaderView* header_;
  // Points at THeaderListBox::rowHeight_, which must outlive the delegate; the delegate is a child
  // of the box's own list.
  const int* rowHeight_;
};

}  // namespace

THeaderListBox::THeaderListBox(QWidget* parent)
    : QWidget(parent),
      header_(new QHeaderView(Qt::Horizontal, this)),
      headerModel_(new QStandardItemModel(0, kSections, this)),
      list_(new QListWidget(this)) {
  header_->setModel(headerModel_);
  header_->setSectionResizeMode(QHeaderView::Interactive);
  header_->setStretchLastSection(false);
  header_->setSectionsClickable(false);
  header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  list_->setItemDelegate(new ColumnDelegate(header_, &rowHeight_, list_));
  // Uniform sizes are valid because sizeHint gives every row the same height.
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The header is 8 pixels taller than its font's line height.
  header_->setFixedHeight(header_->fontMetrics().height() + 8);
  layout->addWidget(header_);
  layout->addWidget(list_, 1);
  // Focusing the box gives the focus to the list.
  setFocusProxy(list_);

  // The delegate draws from the header's geometry, so any section resize has to repaint the rows.
  connect(header_, &QHeaderView::sectionResized, list_->viewport(),
          [this] { list_->viewport()->update(); });
  // A row picked by the mouse or moved to with the keys counts as a click.
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { emit rowClicked(list_->row(item)); });
  // Only a change made while the list has focus counts as the user's pick; SetCurrentRow
  // additionally blocks this signal.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (list_->hasFocus()) emit rowClicked(row);
  });
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { emit rowDoubleClicked(list_->row(item)); });

  // Sets rowFont_ and rowHeight_ before any row is laid out.
  SetRowFont(font());
}

bool THeaderListBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::FocusIn) emit listEntered();
  return QWidget::eventFilter(watched, event);
}

void THeaderListBox::SetRowFont(const QFont& font) {
  rowFont_ = font;
  list_->setFont(font);
  // For example, a bounding height of 14 for "Agq" gives rows 18 pixels high. doItemsLayout makes
  // the list ask sizeHint again.
  rowHeight_ = QFontMetrics(font).boundingRect(QStringLiteral("Agq")).height() + 4;
  list_->doItemsLayout();
}

int THeaderListBox::TextWidth(const QString& text) const {
  return QFontMetrics(rowFont_).horizontalAdvance(text);
}

void THeaderListBox::SetCaption(int section, const QString& caption) {
  headerModel_->setHeaderData(section, Qt::Horizontal, caption);
}

QString THeaderListBox::Caption(int section) const {
  return headerModel_->headerData(section, Qt::Horizontal).toString();
}

void THeaderListBox::SetSectionWidth(int section, int width) {
  // Negative widths are clamped to 0.
  header_->resizeSection(section, qMax(0, width));
}

int THeaderListBox::SectionWidth(int section) const { return header_->sectionSize(section); }

void THeaderListBox::Clear() { list_->clear(); }

void THeaderListBox::AddRow(const QString& text, int datum) {
  auto* item = new QListWidgetItem(text, list_);
  item->setData(kDatumRole, datum);
}

int THeaderListBox::Count() const { return list_->count(); }

QString THeaderListBox::RowText(int row) const {
  const QListWidgetItem* item = list_->item(row);
  return item ? item->text() : QString();
}

int THeaderListBox::RowDatum(int row) const {
  const QListWidgetItem* item = list_->item(row);
  // Out-of-range rows give 0, the same value a stored datum of 0 gives.
  return item ? item->data(kDatumRole).toInt() : 0;
}

int THeaderListBox::CurrentRow() const {
  const QListWidgetItem* item = list_->currentItem();
  // A current item that is not selected, as after SetCurrentRow(-1), counts as no row.
  return item && item->isSelected() ? list_->row(item) : -1;
}

void THeaderListBox::SetCurrentRow(int row) {
  // Blocking the list's signals keeps currentRowChanged, and with it rowClicked, from firing.
  const QSignalBlocker blocker(list_);
  // Any out-of-range row, -1 included, clears both the current row and the selection.
  if (row < 0 || row >= list_->count()) {
    list_->setCurrentRow(-1);
    list_->clearSelection();
  } else {
    list_->setCurrentRow(row);
    list_->scrollToItem(list_->item(row));
  }
  list_->viewport()->update();
}

int THeaderListBox::ListWidth() const {
  // Room for the vertical scroll bar is kept whether it shows or not, so
  // that the columns do not jump when a longer list arrives.
  const int scrollBar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
  // For example, a width of 300 with a 1-pixel frame and a 16-pixel scroll bar leaves 282. A box
  // narrower than that gives 0.
  return qMax(0, width() - 2 * list_->frameWidth() - scrollBar);
}

}  // namespace rure::toolkit
