#pragma once
#include <QString>

namespace vardex {

// Pieces of the dispatch that need no window.
namespace dispatch {

// The extension of a path or web address with its dot, as written: from the last "." after
// the last "/" or ":" ("" when there is none).
QString extensionOf(const QString& path);

// A web address: http or https, a name beginning with "www.", a text holding ".com" that is
// not an absolute path, or a bare host name ending in .net, .org or .gov.
bool isWebAddress(const QString& text);

// A command-line argument as ProcessFile takes it: made absolute against the folder the program
// was started in, except a web address that names no file there.
QString absoluteArgument(const QString& argument, const QString& startFolder);

}  // namespace dispatch
}  // namespace vardex
