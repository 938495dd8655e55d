#pragma once
// The two warnings of a decryption: a possible blending attack (the message
// is addressed to one nym and encrypted to another) and a nym message that
// its nymserver did not sign well.
#include <QDialog>

#include <string>

#include "core/stringlist.h"

class QPlainTextEdit;

namespace fhr {

// " Blending Attack": "! WARNING !" in large type, the two keys, and what a
// blending attack is.
class TBlendDlg : public QDialog {
  Q_OBJECT
 public:
  TBlendDlg(const std::string& addressedTo, const std::string& encryptedTo, const std::string& dialogFont,
            QWidget* owner);
};

// " Nymserver Signature Verification": "WARNING" in large type and gpg's
// verification lines, which can be copied.
class TSigFailedDlg : public QDialog {
  Q_OBJECT
 public:
  TSigFailedDlg(const StringList& verificationLines, const std::string& dialogFont, const std::string& editorFont,
                QWidget* owner);

 private:
  QPlainTextEdit* sigViewer_;
};

}  // namespace fhr
