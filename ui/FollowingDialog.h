#pragma once
#include <QDialog>

class QShowEvent;
class TFrmMain;

// A non-modal tool dialog beside the main window that follows the changes of the window's catalogue,
// book and corrections: at once while it is shown, otherwise once when it is shown again. A derived
// dialog may also hold the changes back for a while (Held); they then wait the same way.
class FollowingDialog : public QDialog {
    Q_OBJECT
public:
    // Computes what the dialog shows again from the window (Fill), which brings it up to date.
    void Refresh();

protected:
    // A dialog of the window; the window owns it.
    explicit FollowingDialog(TFrmMain& window);

    // Makes every change of the window's catalogue and book lists, and of its corrections, call Follow.
    void FollowWindow(TFrmMain& window);
    // Follows a change: at once when shown and not held, otherwise it only marks the dialog out of date.
    void Follow();
    // Brings what went out of date while the dialog was hidden up to date.
    void showEvent(QShowEvent* event) override;
    // Whether changes are held back for now; by default never.
    virtual bool Held() const { return false; }
    // Whether a change came that the dialog does not show yet.
    bool OutOfDate() const { return outOfDate_; }
    // Fills the dialog from the window; called by Refresh.
    virtual void Fill() = 0;

private:
    bool outOfDate_ = false;
};
