#pragma once
// Writes cabinet files for tests through libgcab (callers link PkgConfig::GCAB).
// GLib headers name members "signals", which Qt defines as a keyword: include this first.
#include <gio/gio.h>
#include <libgcab.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace testing_support {

// Writes a cabinet holding the given (name, bytes) entries, names as stored ("a\\b.txt").
// Returns false when the cabinet could not be written.
inline bool makeCab(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
  GCabCabinet* cabinet = gcab_cabinet_new();
  GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
  for (const auto& [name, data] : entries) {
    GBytes* bytes = g_bytes_new(data.constData(), size_t(data.size()));
    GCabFile* file = gcab_file_new_with_bytes(name.toUtf8().constData(), bytes);
    gcab_folder_add_file(folder, file, FALSE, nullptr, nullptr);
    g_object_unref(file);
    g_bytes_unref(bytes);
  }
  gcab_cabinet_add_folder(cabinet, folder, nullptr);
  GFile* out = g_file_new_for_path(path.toLocal8Bit().constData());
  GFileOutputStream* stream =
      g_file_replace(out, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr);
  bool ok = stream && gcab_cabinet_write_simple(cabinet, G_OUTPUT_STREAM(stream), nullptr,
                                                nullptr, nullptr, nullptr);
  if (stream) {
    ok = g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, nullptr) && ok;
    g_object_unref(stream);
  }
  g_object_unref(out);
  g_object_unref(folder);
  g_object_unref(cabinet);
  return ok;
}

}  // namespace testing_support
