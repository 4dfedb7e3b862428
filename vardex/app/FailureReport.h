#pragma once
// How a window tells the user of a failure they must read: the reason in full, never cut.
#include <QString>

class QWidget;

namespace vardex {

class FrameHost;

// The status bar's first panel takes the short form (it has room for a few words only), and a
// message box titled with the application title gives the whole text, reason included.
void showFailure(FrameHost& host, QWidget* parent, const QString& status, const QString& message);

// The whole text of a failure about a file: "<path> could not be <what>: <reason>." (the
// reason without its own trailing full stop).
QString failureText(const QString& path, const QString& what, QString reason);

}  // namespace vardex
