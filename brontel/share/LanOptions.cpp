/*
 * Builds one page of widgets and returns pointers to the page, the user list and the Connect
 * button, which the caller fills and connects. The access code field is not returned, because it
 * loads its text from the host's secrets and stores it there through its own handler.
 */
#include "brontel/share/LanOptions.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"

namespace brontel {

LanOptionControls makeLanOptions(TabHost& host, QWidget* parent) {
  LanOptionControls c;
  c.page = makeNamed<QWidget>(parent, "TabOptions");
  auto* column = new QVBoxLayout(c.page);
  column->addWidget(new QLabel(QStringLiteral("Connect to Brontel. Vemrick. or Lumadexia on WiFI"), c.page));
  auto* row = new QHBoxLayout;
  c.CMBUSERS = makeNamed<QComboBox>(c.page, "CMBUSERS");
  c.CMBUSERS->setToolTip(QStringLiteral("Select other User on LAN to Send Photos or Files."));
  c.ConnectBtn = makeButton(c.page, "ConnectBtn", QStringLiteral("Connect"),
                            QStringLiteral("Click to list others on network running Vemrick, "
                                           "Brontel Express, Lumadexia or Lumadexia Pro"));
  row->addWidget(c.CMBUSERS, 1);
  row->addWidget(c.ConnectBtn);
  column->addLayout(row);

  auto* form = new QFormLayout;
  auto* code = makeNamed<QLineEdit>(c.page, "EdtAccessCode");
  code->setEchoMode(QLineEdit::Password);
  code->setMaxLength(4);
  // {0,4} rather than {4} keeps a half-typed code such as "12" acceptable while letters are
  // refused.
  code->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), code));
  code->setToolTip(QStringLiteral("The same four digits on every computer that shares"));
  code->setText(host.secrets().value(Secret::NetworkCode));
  form->addRow(QStringLiteral("Access code:"), code);
  column->addLayout(form);
  column->addStretch(1);

  // textEdited fires for the user's edits and not for setText. At "123" nothing is stored and the
  // earlier code stays in force; "1234" or an empty field is stored at once. The handler holds
  // host by reference, so host must outlive the field.
  QObject::connect(code, &QLineEdit::textEdited, code, [&host, code](const QString& text) {
    if (text.size() != 4 && !text.isEmpty()) return;  // only a whole code, or none
    QString error;
    if (!host.secrets().setValue(Secret::NetworkCode, text, &error)) host.showStatus(error);
  });
  return c;
}

}  // namespace brontel
