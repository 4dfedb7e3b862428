#pragma once
#include <QString>

namespace picture {

// How many pictures a file holds: the frames of an animated GIF or PNG, the pages of a TIFF,
// the sizes of an icon.
struct PictureCount {
  int count = 0;          // 0 when there is no such file, 1 when it cannot tell
  bool moreThan = false;  // counting stopped at the bound: the file holds more than count
  const char* unit = "pictures";  // what the file's pictures are called: "frames", "pages", "pictures"
};

// Reads only the headers that link one picture to the next (a TIFF's chain of directories, a
// GIF's blocks, a PNG's animation chunk), so a file of a hundred thousand pages is not walked
// to its end: counting stops after `bound` pictures. A damaged or looping chain ends the count
// where it breaks.
PictureCount countPictures(const QString& path, int bound = 1000);

}  // namespace picture
