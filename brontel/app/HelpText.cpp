// The program's own help text and quick-start pages. Each block is placed at the first line of
// its topic or page; the rest of the range is left blank, so a block may be shorter than its
// range but never longer.
#include <algorithm>

#include "brontel/app/HelpTopics.h"

namespace brontel {

namespace {

// One entry of the text tables below: a topic or page number with the whole text meant for it,
// headings and blank lines included. The entry doesn't say where the text goes; placeBlocks asks a
// range function for that, so line positions can change without touching the texts.
struct Block {
  // The key handed to both rangeOf and firstLineOffset. In kHelp it is a help topic, in
  // kQuickStart a page number, and the two numberings differ: 10 is EMail in the help but
  // Distribute in the quick start. An entry's place in its table does not decide where its text
  // lands.
  int topic;
  // Points at a string literal, so nothing has to be freed. Lines are separated by "\n" with none
  // after the last line, because a trailing one would count as a further, empty line when the text
  // is split and measured.
  const char* text;
};

// Lays the blocks out in a list of exactly totalLines lines and returns it. The two function
// arguments are what separates help from quick start: rangeOf gives the lines a topic owns, and
// firstLineOffset says how many of them to skip at the top. Text that does not fit is cut, and the
// call still succeeds; a caller that wants to know about the cut passes a problems list, to which
// one message per overlong block is appended.
QStringList placeBlocks(int totalLines, const Block* blocks, int count,
                        LineRange (*rangeOf)(int), int firstLineOffset(int),
                        QStringList* problems = nullptr) {
  // Creates all the lines as empty strings up front, so that the loop below can assign by position
  // instead of appending. Lines that no block reaches simply stay empty, which is what keeps each
  // topic at its fixed line number however short the text before it is.
  QStringList lines(totalLines);
  // Blocks are placed in table order, and nothing checks whether a line has already been filled.
  // Should two ranges overlap and both blocks write the shared line, the later entry's text is the
  // one that remains.
  for (int b = 0; b < count; ++b) {
    // Both ends of the range belong to the topic, and first is used directly as a position in the
    // list, so ranges count from 0 and must not start below it.
    const LineRange r = rangeOf(blocks[b].topic);
    // The split keeps empty parts, so "\n\n" in a text yields a blank line between two paragraphs.
    // An empty text would still give one line, an empty one, so a body is never without lines.
    const QStringList body = QString::fromUtf8(blocks[b].text).split(u'\n');
    int at = r.first + firstLineOffset(blocks[b].topic);
    // Counts the lines from the start position to the end of the range or of the list, whichever
    // comes first; the + 1 is there because both ends are inclusive. A range of 40 to 45 with
    // offset 1 starts at 41 and has room for 45 - 41 + 1 = 5 lines. If the start already lies past
    // the end, the result is zero or negative.
    const int room = std::min(r.last, totalLines - 1) - at + 1;
    // A body that fills the room exactly is fine; one more line is reported. Because a body has at
    // least one line, a room of zero or less is reported as well. The message gives the topic, the
    // lines it has and the lines available, so the difference is the number of lines to trim.
    if (problems && body.size() > room)
      problems->append(QStringLiteral("block %1 has %2 lines for %3")
                           .arg(blocks[b].topic).arg(body.size()).arg(room));
    // Runs whether or not a problem was noted, so a reported block is still placed as far as it
    // fits. Checking and normal use therefore go through the same steps and cannot disagree about
    // the layout.
    for (const QString& line : body) {
      // The two tests apply the same limits as room above. The first keeps a long block from
      // running on into the lines of the topic after it; the second keeps the index inside the
      // list when a range reaches beyond totalLines, since operator[] does not grow the list.
      if (at > r.last || at >= totalLines) break;
      // The position moves on for blank lines too, which keeps the text's own spacing.
      lines[at++] = line;
    }
  }
  // The list has totalLines entries even when blocks were cut or ranges left empty, so line
  // numbers taken from the range functions stay usable as positions in it.
  return lines;
}

// Topics whose first line is shared with the topic before keep that line blank.
int helpOffset(int topic) { return topic == 11 ? 1 : 0; }
// The quick-start counterpart of helpOffset: page 5 starts one line into its range because that
// first line also belongs to page 4. With offset 0 its heading would be written onto the shared
// line. The value must agree with quickStartPageRange; if the page ranges are moved so that
// another pair shares a line, this test has to move with them.
int pageOffset(int page) { return page == 5 ? 1 : 0; }

// clang-format off
const Block kHelp[] = {
  {1,
     "Folders and Files\n"
     "Brontel Express shows everything on your computer through the tabs\n"
     "along the bottom of its window. The Folders tab is where you start.\n"
     "\n"
     "The drive box at the top left lists the first two volumes of the\n"
     "computer; \"/\" is always the first. Pick one to show its folders.\n"
     "The folder tree below shows the folders of the current folder with\n"
     "their files. Each kind of file has its own colour: pictures, text\n"
     "and documents, videos, music, sounds and database files can be told\n"
     "apart at a glance. The colours can be changed in the Options.\n"
     "\n"
     "Double click a file to open it. Brontel looks at the file's\n"
     "extension and opens it on the tab for its kind:\n"
     "  pictures on the Photos tab,\n"
     "  videos on the Videos tab and music on the Music tab,\n"
     "  text, documents and web pages on the Documents tab,\n"
     "  database files and spreadsheets on the Database tab.\n"
     "A file of a kind Brontel does not know is shown as plain text on the\n"
     "Documents tab. A Zip file is offered for extraction: its files are\n"
     "put into a new folder beside it, named after the Zip file. Entries\n"
     "with unsafe names and files that already exist are never written;\n"
     "Brontel lists them when it is done.\n"
     "\n"
     "The type box next to the drive box limits the tree to one kind of\n"
     "file, for instance \"All Picture Files\" or \"Text Files\". Choose\n"
     "\"All Files\" to see everything again.\n"
     "\n"
     "The history box remembers the folders you have visited; pick one to\n"
     "go back to it. \"Expand\" opens each top-level folder of the tree one\n"
     "level; \"Collapse\" closes every branch.\n"
     "\n"
     "Finding files: type a name or a pattern such as *.jpg in the find\n"
     "box and press Find (Ctrl+F). \"*\" stands for any run of characters\n"
     "and \"?\" for one character. Find Next (Ctrl+N) goes on to the next\n"
     "match. Finding starts in the current folder and also looks inside\n"
     "its sub-folders; the status bar shows the folder being searched.\n"
     "Finding stops at the largest number of folders set in the Options.\n"
     "\n"
     "Open (Ctrl+O) chooses one or more files with the open dialog and\n"
     "shows them as if you had double clicked them.\n"
     "\n"
     "The status bar at the bottom of the window shows the current folder\n"
     "or file on the left. Each tab remembers its own file and shows it\n"
     "there whenever you come back to the tab.\n"
     "\n"
     "Keys: F1 shows this help, Ctrl+O opens files, Ctrl+F finds files,\n"
     "Ctrl+N finds the next one and Ctrl+F12 closes Brontel.\n"
     "\n"
     "Started with a file name, for instance from your file manager,\n"
     "Brontel shows just that file and keeps no settings of that visit."},
  {2,
     "ThumbNails\n"
     "The ThumbNails tab shows the pictures of the current folder as small\n"
     "tiles. Double click a tile to open the picture on the Photos tab.\n"
     "The album box shows the pictures of a photo album instead, and the\n"
     "filter box limits the tiles to one picture type.\n"
     "The tiles are made again when you come back to the tab after\n"
     "changing folders."},
  {3,
     "Photos\n"
     "The Photos tab shows one picture at a time, fitted to the window.\n"
     "Open a picture from the Folders or ThumbNails tab, from an album,\n"
     "from a catalog or with the Open button.\n"
     "\n"
     "Effects: choose an effect such as Contrast, Hue, Invert, Monochrome,\n"
     "Wave, Ripple, Magnify, Swirl, Bands, Emboss, Pencil Stroke, Paper\n"
     "Sketch, Toon, Blur or Sharpen and move its slider to see the result.\n"
     "Crop cuts the picture to the frame you draw on it.\n"
     "Draw lets you paint on the picture with the mouse.\n"
     "Rotate and flip turn the picture by quarter turns or mirror it.\n"
     "Resize makes the picture larger or smaller.\n"
     "\n"
     "Undo steps back through your changes one at a time. The steps are\n"
     "kept as work files in the program's Temp folder, which is emptied\n"
     "whenever another picture is opened and when Brontel closes.\n"
     "\n"
     "Save writes the edited picture back to its file; Save As writes it\n"
     "under a new name or in another format. If you open another picture\n"
     "before saving, Brontel asks whether to save your changes first.\n"
     "\n"
     "Print sends the picture to the printer through the Print dialog,\n"
     "and Send passes it to another computer on your local network.\n"
     "\n"
     "A picture taken from a video frame is a new picture: save it\n"
     "to give it a file."},
  {4,
     "Videos\n"
     "The Videos tab plays video files: AVI, WMV, MP4, MOV, M4V, FLV and\n"
     "MPG. Use Play, Pause and Stop; drag the position bar to jump\n"
     "within the video and the volume bar to change the loudness.\n"
     "Speed buttons play the video slower or faster than normal.\n"
     "Capture takes the frame on screen as a picture for the Photos tab.\n"
     "Video play lists: pick a list in the play-list box and press the\n"
     "run button to play its videos one after the other. Add puts the\n"
     "playing video into the chosen list."},
  {5,
     "Music and Slide Show\n"
     "The Music tab plays WAV, WMA and MP3 files with Play, Pause and\n"
     "Stop, a position bar and a volume bar. Add puts the playing song\n"
     "into the chosen music play list.\n"
     "Slide show: choose a photo album, a music play list, a transition\n"
     "effect and how long each picture stays on screen, then press Play\n"
     "Slide Show. The pictures of the album blend into each other while\n"
     "the songs of the list play. Stop ends the show."},
  {6,
     "Text and Documents\n"
     "The Documents tab shows text files in an editor with formatting\n"
     "tools, and documents and web pages as their source text.\n"
     "Find looks for a word in the shown text and Find Next goes on from\n"
     "there. Save writes the text, also in another format such as rich\n"
     "text, web page or PDF. View opens a web page or PDF file in the\n"
     "program your desktop uses for it.\n"
     "Print sends the document to the Print dialog and Send passes it\n"
     "to another computer on your local network.\n"
     "Files whose kind Brontel does not know are shown here as plain\n"
     "text, so you can always look inside them."},
  {7,
     "Database\n"
     "The Database tab opens database files and shows their tables in a\n"
     "grid where you can browse and edit the records.\n"
     "\n"
     "Brontel opens:\n"
     "  its own record files (.cds),\n"
     "  SQLite databases (.sdb),\n"
     "  Microsoft Access databases (.mdb), read only,\n"
     "  Firebird and InterBase databases (.fdb, .gdb),\n"
     "  Excel workbooks (.xls, .xlsx),\n"
     "  dBase tables (.dbf), which open in the RastelDBF table viewer.\n"
     "\n"
     "Choose a table in the table box to show it. The navigator moves\n"
     "between records, adds and deletes records and saves changes.\n"
     "A query box runs a query over the open table; a query over a\n"
     "workbook or a Paradox or Access table runs on a copy, so the file\n"
     "itself is never changed by it.\n"
     "\n"
     "New makes an empty record file: give each field a name, a type\n"
     "and a size, then save it.\n"
     "\n"
     "Memo and picture fields open in a window of their own.\n"
     "\n"
     "Firebird databases need the Firebird client library; its place is\n"
     "set in the Options. Brontel asks for a user name and password when\n"
     "a database wants them.\n"
     "\n"
     "Print and Export send the grid to the printer or to a file."},
  {8,
     "Organize\n"
     "The Organize tab keeps photo albums, music play lists and video\n"
     "play lists. Each list only points to files; nothing is copied or\n"
     "moved.\n"
     "\n"
     "New Group makes a new album or play list in one of the top groups.\n"
     "Add puts the current file into the chosen list; from the Photos,\n"
     "Videos and Music tabs the Add buttons do the same.\n"
     "Delete removes a file from a list, or a whole list.\n"
     "Double click a file of a list to open it on its tab.\n"
     "\n"
     "Albums and play lists also fill the boxes of the ThumbNails and\n"
     "Music tabs, so you can show an album as tiles or as a slide show.\n"
     "Print lists an album or play list on paper."},
  {9,
     "Catalog\n"
     "A catalog is a list of every file below a folder, with its type,\n"
     "name, folder, extension, size, description, search word and dates.\n"
     "Catalogs let you find files again even when the disk they are on\n"
     "is not connected.\n"
     "\n"
     "New Catalog: choose a folder and a name; Brontel walks through the\n"
     "folder and all its sub-folders and writes the catalog. The status\n"
     "bar shows the folder at hand; Cancel stops the walk.\n"
     "\n"
     "Choose a catalog in the list to show its entries. Sort the entries\n"
     "by any column, search for a word, and write a description or a\n"
     "search word for an entry.\n"
     "\n"
     "Double click an entry to open the file, when it is still there.\n"
     "Delete removes a catalog with its files.\n"
     "Print lists the catalog on paper."},
  {10,
     "EMail\n"
     "The Cloud/EMail tab reads and sends e-mail.\n"
     "\n"
     "Accounts: press Setup to enter your mail accounts: the POP3 server\n"
     "for reading and the SMTP server for sending, with your user name\n"
     "and password. \"Use SSL Connection\" switches to the secure ports\n"
     "995 and 465. Passwords are kept in your desktop's key ring.\n"
     "\n"
     "Receive fetches the newest messages of the active account; how many\n"
     "is set in the Options. The message list shows sender, subject and\n"
     "date; click a message to read it. Attachments are listed below the\n"
     "message; Save Attachment writes one to the EMailAttm folder or to a\n"
     "folder you choose.\n"
     "\n"
     "New starts a message. Fill in To, Subject and the text, add files\n"
     "with Attach, then press Send. The address book keeps the addresses\n"
     "you use; pick one to put it into the To field.\n"
     "Reply and Forward start a message from the one you are reading.\n"
     "\n"
     "The To list of the Options can fill the To field of every new\n"
     "message for you.\n"
     "\n"
     "A secure connection is used exactly when the port is 995 or 465,\n"
     "and the server's certificate is always checked."},
  {11,
     "Distribute\n"
     "The Distribute tab copies, moves or zips many files at once.\n"
     "Choose the files, choose the folders to send them to in the tree,\n"
     "pick Copy, Move or Zip and press Go. Existing files are never\n"
     "replaced unless you say so; the status bar shows the progress."},
  {12,
     "Options\n"
     "Press Options on the Folders tab, or Set Options in the menu, to\n"
     "change how Brontel looks and works. OK saves the choices.\n"
     "\n"
     "Styles: pick one of the styles to change the colours of the whole\n"
     "program. Clicking a style shows it at once; OK keeps it.\n"
     "\n"
     "Options page:\n"
     "  the largest number of folders a search walks through,\n"
     "  the folder shown first on the Folders and ThumbNails tabs,\n"
     "  the music play list and photo album chosen for the slide show,\n"
     "  your name as other computers on the local network see it,\n"
     "  the folder where received photos and files are saved,\n"
     "  the Firebird client library for Firebird databases,\n"
     "  the colour of each kind of file in the folder tree,\n"
     "  bold text in the folder tree,\n"
     "  reloading the Folders tab after Open,\n"
     "  whether the Getting Started window shows at start,\n"
     "  the font size of printouts,\n"
     "  the folder for files shared with cloud services.\n"
     "\n"
     "EMail page: the From address, ten To addresses and whether they\n"
     "fill new messages, and how many messages Receive fetches.\n"
     "\n"
     "Back/Rest: back up the data files of Brontel to a folder, restore\n"
     "them from a backup, or export the albums and play lists."},
  {13,
     "Printing Pictures, Text and Lists\n"
     "Print on the Folders, Photos, Documents and Database tabs opens the\n"
     "Print Files dialog. It prints the chosen file: a picture fitted to\n"
     "the page, a text with page numbers, or the files of a folder as a\n"
     "list with their sizes and dates."},
  {14,
     "Printing Text, Documents and Database Files\n"
     "Text and documents print with the font size of the Options.\n"
     "Database tables print as a grid, a page at a time.\n"
     "Use the preview to check the pages before printing."},
  {15,
     "Printing Albums, Play Lists and Catalogs\n"
     "On the Organize and Catalog tabs, Print opens the dialog for albums,\n"
     "play lists and catalogs.\n"
     "Choose the album, play list or catalog to print and whether to print\n"
     "the pictures as well as the names. Catalog lists print the type,\n"
     "name, folder, size and date of each entry, sorted as shown.\n"
     "Each page carries a header with the list's name and the date, and a\n"
     "page number at its foot.\n"
     "Press Print to send the pages to the printer, or Cancel to close\n"
     "the dialog."},
  {16,
     "About Brontel Express\n"
     "Brontel Express is a file manager and viewer. It finds, organizes,\n"
     "catalogs, views, plays, prints, e-mails and shares your files.\n"
     "\n"
     "Its parts:\n"
     "  a folder tree with drives, history and a type filter,\n"
     "  finding files by name anywhere below a folder,\n"
     "  a photo view with effects, drawing, cropping and saving,\n"
     "  video and music players with play lists and a slide show,\n"
     "  a document view and editor for text, rich text and web pages,\n"
     "  a database view for record files, SQLite, Access, Firebird,\n"
     "  dBase tables and Excel workbooks,\n"
     "  photo albums, music and video play lists,\n"
     "  catalogs of folders that can be searched and printed,\n"
     "  printing of pictures, documents, lists, albums and catalogs,\n"
     "  e-mail with accounts, address book and attachments,\n"
     "  cloud photo and storage services,\n"
     "  sharing with other computers on the local network,\n"
     "  FTP transfers and batch copying, moving and zipping.\n"
     "\n"
     "Brontel keeps its own files in its data folder: the options, the\n"
     "albums and play lists, the catalogs, the mail accounts and the\n"
     "address book, the Temp folder for work files, MediaFiles for\n"
     "received files and EMailAttm for saved attachments.\n"
     "\n"
     "RastelDBF, the table viewer for dBase files, comes with Brontel.\n"
     "Vardex is the classic edition with a window for each file.\n"
     "\n"
     "The About window shows a turning cube; press Open to put one of\n"
     "your own pictures on it."},
  {17,
     "Cloud Services\n"
     "The pages of the Cloud/EMail tab connect to Google Photos, flickr,\n"
     "Facebook and Dropbox. Press Connect on a page and sign in through\n"
     "your web browser; Brontel never sees your password.\n"
     "Albums and photos of the service are listed on the page. Download\n"
     "saves a photo to the media folder of the Options; Upload sends the\n"
     "files you choose. Add puts a downloaded photo into an album.\n"
     "Dropbox lists your folders and files; files can be uploaded,\n"
     "downloaded and deleted.\n"
     "Each service needs an application key in Brontel's settings file\n"
     "Secrets.ini; without one the page asks you to provide a valid\n"
     "application ID."},
  {18,
     "FTP\n"
     "The FTP window transfers files to and from FTP servers.\n"
     "Enter the host, user name and password, or pick a host you used\n"
     "before, and press Connect. The left list shows your folder, the\n"
     "right list the server's folder.\n"
     "Upload sends the chosen files to the server and Download brings\n"
     "files from it. Make Folder and Remove Folder change the server's\n"
     "folders; Delete removes a file from the server.\n"
     "Double click a folder to open it; \"..\" goes up.\n"
     "Transfers run in the background; the status line shows progress.\n"
     "Disconnect closes the connection."},
};

// The tour's pages, with their own numbering and narrower lines than the help. An entry needs a
// matching range from quickStartPageRange that is long enough: page 1 has 11 lines, so its range
// must end at least 10 lines after its first. Lengthening a page beyond its range loses the last
// lines from the display, and helpTextProblems is the way to notice.
const Block kQuickStart[] = {
  {1,
     "Welcome to Brontel Express\n"
     "\n"
     "Brontel shows your files on the tabs along the bottom\n"
     "of its window, one tab for each kind of file.\n"
     "\n"
     "The Folders tab is where you start. Pick a drive,\n"
     "then a folder, and double click a file to open it.\n"
     "Brontel opens it on the tab that fits it.\n"
     "\n"
     "Press Next to take the tour, or Close to start now.\n"
     "You can turn this window off in the Options."},
  {2,
     "ThumbNails\n"
     "\n"
     "The ThumbNails tab shows the pictures of a folder or\n"
     "of an album as tiles. Double click one to open it."},
  {3,
     "Photos\n"
     "\n"
     "The Photos tab shows one picture at a time.\n"
     "\n"
     "Effects such as Contrast, Hue, Emboss, Swirl and\n"
     "Toon change the picture; move the slider to see how\n"
     "much.\n"
     "\n"
     "Crop cuts the picture to the frame you draw.\n"
     "\n"
     "Draw paints on the picture with the mouse.\n"
     "\n"
     "Rotate, flip and resize change its shape.\n"
     "\n"
     "Undo takes back your changes one by one.\n"
     "\n"
     "Save keeps your changes; Brontel asks before an\n"
     "edited picture is replaced by another one.\n"
     "\n"
     "Print and Send are on this tab too."},
  {4,
     "Videos\n"
     "\n"
     "The Videos tab plays videos with a position bar,\n"
     "a volume bar and speed buttons. Play lists play\n"
     "one video after the other."},
  {5,
     "Music and Slide Show\n"
     "\n"
     "The Music tab plays songs. Choose a photo album,\n"
     "a music play list and a transition, then press\n"
     "Play Slide Show to see the album set to music."},
  {6,
     "Documents\n"
     "\n"
     "The Documents tab shows text files in an editor and\n"
     "web pages and documents as their source text.\n"
     "Find, Save, View and Print work on the shown text."},
  {7,
     "Database\n"
     "\n"
     "The Database tab opens record files, SQLite,\n"
     "Access and Firebird databases and Excel workbooks\n"
     "and shows their tables in a grid you can edit.\n"
     "\n"
     "dBase tables open in RastelDBF, the table viewer\n"
     "that comes with Brontel."},
  {8,
     "Organize\n"
     "\n"
     "The Organize tab keeps photo albums and music and\n"
     "video play lists. Add files to a list from any tab;\n"
     "the lists fill the slide show and thumbnail boxes."},
  {9,
     "Catalog\n"
     "\n"
     "A catalog lists every file below a folder, so you\n"
     "can find files even when their disk is away.\n"
     "Make a catalog, search it, describe its entries\n"
     "and print it."},
  {10,
     "Distribute\n"
     "\n"
     "The Distribute tab copies, moves or zips many files\n"
     "at once into the folders you choose.\n"
     "\n"
     "Press Help on any tab to learn more. Enjoy!"},
};
// clang-format on

}  // namespace

// Returns the complete help as one list of lines, in which a topic is found through
// helpTopicRange. Overlong blocks are cut without notice here, because no problems list is passed;
// helpTextProblems repeats the placing to report them.
QStringList helpTextLines() {
  // The static local is built on the first call and kept for the rest of the run, so later calls
  // do no splitting or placing. C++ guarantees that this happens once even if two threads make the
  // first call together. The 325 has to match the number in helpTextProblems, otherwise the check
  // would measure against a different end of the list.
  static const QStringList lines = placeBlocks(325, kHelp, int(std::size(kHelp)), helpTopicRange,
                                               helpOffset);
  // Returned by value, which is cheap since Qt's lists share their data until one is changed. A
  // caller that edits its copy detaches it and leaves the kept lines as they are.
  return lines;
}

// Checks the lengths of both text tables and returns one message per block that is too long; an
// empty result means that each block fits its range. It places everything anew on each call and
// keeps nothing, so it suits a test or a check after editing the texts rather than frequent use.
QStringList helpTextProblems() {
  // A scratch list used for both passes, while the list called help gathers the final result from
  // both tables, despite its name.
  QStringList problems;
  QStringList help;
  // The placed lines are dropped on purpose; this call is made for the messages it appends. Its
  // arguments must stay the same as those in helpTextLines, or the check would no longer describe
  // the text that is shown.
  placeBlocks(325, kHelp, int(std::size(kHelp)), helpTopicRange, helpOffset, &problems);
  // The help messages have to be saved before the scratch list is emptied for the second pass.
  // They go in unchanged, starting with "block".
  help << problems;
  // placeBlocks appends and never empties the list it is given. Without this clear, the help
  // messages would still be there after the second pass and would be returned again, wrongly
  // marked as quick-start ones.
  problems.clear();
  // The same check for the tour, with the line count, ranges and offsets that quickStartLines
  // uses.
  placeBlocks(90, kQuickStart, int(std::size(kQuickStart)), quickStartPageRange, pageOffset,
              &problems);
  // The prefix is needed because topic and page numbers overlap. If page 3, which has 20 lines,
  // had room for 18, the message would read "quick start block 3 has 20 lines for 18"; without the
  // prefix it would look like help topic 3.
  for (const QString& p : problems) help << QStringLiteral("quick start ") + p;
  // Help messages come first, then those of the quick start, each group in the order of its table.
  return help;
}

// Returns the tour's pages as one list, built and kept in the same way as the help lines. A page
// is cut out of it with quickStartPageRange, and text too long for its page is missing from the
// end of that page.
QStringList quickStartLines() {
  // The 90 is the length of the whole tour and a hard limit: a page range reaching past it loses
  // the lines beyond. Changing it means changing the same number in helpTextProblems and checking
  // the ranges against it. The entry count follows the table by itself through std::size.
  static const QStringList lines = placeBlocks(90, kQuickStart, int(std::size(kQuickStart)),
                                               quickStartPageRange, pageOffset);
  return lines;
}

}  // namespace brontel
