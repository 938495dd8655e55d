#pragma once
// " PGP Operation in Progress": the one-line status of a decryption while it
// runs. The window stays up, modal, from before the first gpg run until the
// procedure has ended; the user cannot close it meanwhile, since the
// procedure cannot be stopped halfway and goes on whatever the window does.
#include <QDialog>

#include <string>

class QLabel;

namespace fhr {

class TPgpDlg : public QDialog {
  Q_OBJECT
 public:
  TPgpDlg(const std::string& dialogFont, QWidget* owner);

  // Shows `status` between two blanks ("" clears the line).
  void SetStatus(const std::string& status);
  QString Status() const;

  // Lets the dialog close: the procedure has ended.
  void Finish();

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* label1_;
  bool finished_ = false;
};

}  // namespace fhr
