// The Qt view of the driver's filter builder: a dialog whose widgets show
// the dialog model and send it the messages a Windows dialog would get.
// Everything it shows it reads back from the model after each message.
#pragma once

#include <QDialog>
#include <QHash>

#include "driver/ui/filter_view_protocol.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace qrd::ui {

class StatusBarView;

class FilterView : public QDialog {
 public:
  explicit FilterView(const FilterViewHost& host, QWidget* parent = nullptr);

  // The widget of a control id (null when the template lacks it).
  QWidget* Control(uint32_t id) const { return controls_.value(id, nullptr); }
  StatusBarView* statusBar() const { return statusBar_; }

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) const;
  QString ModelText(uint32_t id) const;
  QListWidget* MakeList(uint32_t id);
  QPushButton* MakeButton(uint32_t id, const QString& fallback);
  void Command(uint32_t id, uint32_t notification);
  void SendEntry();
  void Refresh();
  void WriteState() const;

  FilterViewHost host_;
  QHash<uint32_t, QWidget*> controls_;
  QLineEdit* entry_ = nullptr;
  StatusBarView* statusBar_ = nullptr;
  bool refreshing_ = false;
};

// The "StatusBarClass" window: paints what StatusBarWndProc describes and
// reports mouse buttons to it.
class StatusBarView : public QWidget {
 public:
  StatusBarView(void* window, WindowProc proc, QWidget* parent);
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void* window_;
  WindowProc proc_;
};

}  // namespace qrd::ui
