#pragma once
#include <QDialog>
#include <QImage>
#include <functional>

#include "platform/webfetch/PictureFetch.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSplitter;
class QTimer;

namespace brontel {

class CubeView;
class CubeTurn;
struct SharedState;
class TabHost;

// "Get Photos and Multimedia over the Internet": a kept list of web addresses ("PictList.ini"),
// the chosen picture fetched and shown turning on a cube, Select handing the address (and the
// picture) back to the main window. Fetches run without blocking the window; while one runs the
// list and the address box wait, and closing abandons it.
class TGetUrl1 : public QDialog {
  Q_OBJECT
 public:
  explicit TGetUrl1(TabHost& host, QWidget* parent = nullptr);

  QString listFile() const;
  // The picture on the cube (TextureMaterialSource1), and the last fetched one (Image1).
  QImage texture() const;
  QImage Image1() const { return image1_; }
  CubeView* Cube1() const { return Cube1_; }
  CubeTurn* FloatAnimation1() const { return FloatAnimation1_; }
  QWidget* Viewport3D1() const { return Viewport3D1_; }
  webfetch::PictureFetch& fetcher() { return fetch_; }
  bool busy() const { return fetch_.busy(); }

  // Fetches a picture address onto the cube; `done` gets the window's result: true for an address
  // that is no picture (nothing fetched) or one that arrived (decoded or not), false when the
  // request failed (the user is told why). Content that does not decode is reported to the user
  // after the texture and width steps; `done` then gets false too, so nothing more happens.
  void LoadUrlPicture(const QString& address, std::function<void(bool)> done = {});
  // Whether an address must not be added: already listed (any letter case), or a picture that
  // cannot be fetched. A picture is fetched once for each entry that differs from it until the
  // walk stops, and once when the list is empty; a failed fetch says why.
  void ChkNewUrl(const QString& address, std::function<void(bool)> done);

  QColor viewColour() const;
  // Every way of closing ends here: a running fetch is abandoned and the list written.
  void done(int result) override;

 public slots:
  // Photos tab's "Internet": runs the window modally and hands the choice over.
  void InternetBtnClick();
  void FormShow();
  void SelectBtnClick();
  void CloseBtnClick();
  void HelpBtnClick();
  void ListBox1Click();
  void CMBURLEnter();
  void ColorPanel1Click();
  void Timer1Timer();

 signals:
  // A LoadUrlPicture has ended (after its texture and width steps and any message).
  void pictureLoaded(const QString& address, bool ok);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setViewColour(const QColor& colour);
  void setWaiting(bool waiting);
  void resizeCube();
  void fetched(const webfetch::PictureResult& result);
  QString fetchFailure(const QString& address, const QString& why) const;
  void checkAgainst(const QStringList& list, int from, const QString& address,
                    std::function<void(bool)> done);

  struct Pending {
    QString address;
    std::function<void(bool)> done;
  };

  TabHost& host_;

  SharedState& state_;
  webfetch::PictureFetch fetch_;
  QImage image1_;
  Pending pending_;
  QPushButton* SelectBtn_;
  QComboBox* CMBURL_;
  QPushButton* ColorPanel1_;
  QPushButton* CloseBtn_;
  QPushButton* HelpBtn_;
  QLabel* Label1_;
  QLabel* Label2_;
  QListWidget* ListBox1_;
  QSplitter* Splitter1_;
  QWidget* Viewport3D1_;
  CubeView* Cube1_;
  CubeTurn* FloatAnimation1_;
  QTimer* Timer1_;
  QColor viewColour_{Qt::white};
};

}  // namespace brontel
