// The window's settings file: which control keeps which stored value, and the window placement.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <utility>

#include "app/Unit1.h"
#include "support/IniFile.h"
#include "widgets/SpinEdit.h"

namespace {

// Window show states written to the placement's ShowCmd. CurrentPlacement produces only these
// three, and ApplyPlacement acts only on the maximized one.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

// Pairs each stored check box with its settings field. CurrentSettings and ApplySettings walk this
// same table, so adding a pair here both saves and restores that box. CheckBox13 is stored
// separately as ShowAsCompiled. CheckBox10 and CheckBox14 are not stored at all.
const std::pair<QCheckBox * TForm1::*, bool TFormSettings::*> kCheckBoxes[] = {
    {&TForm1::CheckBox1, &TFormSettings::CheckBox1Checked},
    {&TForm1::CheckBox2, &TFormSettings::CheckBox2Checked},
    {&TForm1::CheckBox3, &TFormSettings::CheckBox3Checked},
    {&TForm1::CheckBox4, &TFormSettings::CheckBox4Checked},
    {&TForm1::CheckBox5, &TFormSettings::CheckBox5Checked},
    {&TForm1::CheckBox6, &TFormSettings::CheckBox6Checked},
    {&TForm1::CheckBox7, &TFormSettings::CheckBox7Checked},
    {&TForm1::CheckBox8, &TFormSettings::CheckBox8Checked},
    {&TForm1::CheckBox9, &TFormSettings::CheckBox9Checked},
    {&TForm1::CheckBox12, &TFormSettings::CheckBox12Checked}};

// Only the option editors are stored. The six pose editors of the edit tab are left out.
const std::pair<TRzSpinEdit * TForm1::*, double TFormSettings::*> kSpinEdits[] = {
    {&TForm1::RzSpinEdit4, &TFormSettings::RzSpinEdit4Value},
    {&TForm1::RzSpinEdit5, &TFormSettings::RzSpinEdit5Value},
    {&TForm1::RzSpinEdit6, &TFormSettings::RzSpinEdit6Value},
    {&TForm1::RzSpinEdit10, &TFormSettings::RzSpinEdit10Value},
    {&TForm1::RzSpinEdit11, &TFormSettings::RzSpinEdit11Value},
    {&TForm1::RzSpinEdit13, &TFormSettings::RzSpinEdit13Value},
    {&TForm1::RzSpinEdit14, &TFormSettings::RzSpinEdit14Value}};

// Only each dialog's last file name is stored. SaveDialog3 has no entry.
const std::pair<TFileDialog TForm1::*, std::string TFormSettings::*> kFileDialogs[] = {
    {&TForm1::SaveDialog1, &TFormSettings::SaveDialog1FileName},
    {&TForm1::SaveDialog2, &TFormSettings::SaveDialog2FileName},
    {&TForm1::OpenDialog1, &TFormSettings::OpenDialog1FileName},
    {&TForm1::OpenDialog2, &TFormSettings::OpenDialog2FileName},
    {&TForm1::OpenDialog3, &TFormSettings::OpenDialog3FileName},
    {&TForm1::OpenDialog4, &TFormSettings::OpenDialog4FileName}};

// Red in the low byte, then green, then blue.
int ColorValue(const QColor& color) {
  // Packs the colour as 0xBBGGRR. For example, red 0x12, green 0x34 and blue 0x56 give 0x563412.
  // ApplySettings unpacks it the same way.
  return color.red() | color.green() << 8 | color.blue() << 16;
}

// Takes a snapshot of every stored value from the form's controls, through the tables and the few
// fields handled one by one.
TFormSettings CurrentSettings(const TForm1& form) {
  TFormSettings settings;
  settings.PageControl1Height = form.PageControl1Height();
  for (const auto& [dialog, value] : kFileDialogs)
    settings.*value = (form.*dialog).FileName.toStdString();
  for (const auto& [edit, value] : kSpinEdits) settings.*value = (form.*edit)->Value();
  for (const auto& [box, value] : kCheckBoxes) settings.*value = (form.*box)->isChecked();
  settings.ColorDialog1Color = ColorValue(form.ColorDialog1Color);
  settings.Custom1Tag = form.Custom1Tag;
  settings.TextureFolders = LocalPaths(form.TextureFolders);
  settings.ShowAsCompiled = form.CheckBox13->isChecked();
  return settings;
}

// Each value goes through the control's own setter, so its handler runs when it changes.
void ApplySettings(TForm1& form, const TFormSettings& settings) {
  const int height = settings.PageControl1Height;
  // A stored height of zero or less is ignored, and so is one equal to the current height.
  if (height > 0 && height != form.PageControl1Height()) form.SetPageControl1Height(height);
  for (const auto& [dialog, value] : kFileDialogs)
    (form.*dialog).FileName = QString::fromStdString(settings.*value);
  for (const auto& [edit, value] : kSpinEdits) (form.*edit)->SetValue(settings.*value);
  for (const auto& [box, value] : kCheckBoxes) (form.*box)->setChecked(settings.*value);
  const int color = settings.ColorDialog1Color;
  // A value outside 0 to 0xFFFFFF cannot come from ColorValue, so it leaves the current colour in
  // place.
  if (color >= 0 && color <= 0xFFFFFF)
    form.ColorDialog1Color = QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
  form.Custom1Tag = settings.Custom1Tag;
  // Replaces the folder list entirely rather than merging it with the folders already set.
  form.TextureFolders.clear();
  for (const std::string& folder : settings.TextureFolders)
    form.TextureFolders << QFile::decodeName(QByteArray::fromStdString(folder));
  form.CheckBox13->setChecked(settings.ShowAsCompiled);
}

int PixelsPerInch(const QScreen* screen) {
  // Uses 96 when the form has no screen.
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

TScreenSize ScreenSizeOf(const QScreen* screen) {
  // Returns an empty size when the form has no screen.
  if (!screen) return {};
  return {screen->geometry().width(), screen->geometry().height()};
}

TFormPlacement CurrentPlacement(const TForm1& form) {
  TFormPlacement placement;
  const QRect normal = form.normalGeometry();
  placement.Flags = 0;
  // Minimized is tested first, so a window that is both minimized and maximized is stored as
  // minimized.
  placement.ShowCmd = form.isMinimized()   ? kShowMinimized
                      : form.isMaximized() ? kShowMaximized
                                           : kShowNormal;
  placement.PixelsPerInch = PixelsPerInch(form.screen());
  // The windowing system places minimized and maximized windows itself.
  placement.MinMaxPos = std::array<int, 4>{-1, -1, -1, -1};
  // Stores the rectangle as left, top, right and bottom, where right is left plus width. For
  // example, x 100, y 50, 800 by 600 becomes {100, 50, 900, 650}. ApplyPlacement subtracts to get
  // back exactly 800 by 600.
  placement.NormPos = std::array<int, 4>{
      normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
  return placement;
}

// A window is never restored minimized; a rectangle on no screen (one since unplugged) keeps only
// its size, so the window cannot open out of reach.
void ApplyPlacement(TForm1& form, const TFormPlacement& placement) {
  // A placement saved at a different pixel density is ignored completely, including the maximized
  // state. For example, one saved at 144 is dropped on a 96 screen.
  if (!placement.PixelsPerInch || *placement.PixelsPerInch != PixelsPerInch(form.screen())) return;
  if (!placement.NormPos && !placement.MinMaxPos) return;
  if (placement.NormPos) {
    const auto [left, top, right, bottom] = *placement.NormPos;
    const QRect rect(left, top, right - left, bottom - top);
    // A stored rectangle of zero or negative size is skipped.
    if (rect.width() > 0 && rect.height() > 0) {
      bool onScreen = false;
      for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(rect);
      if (onScreen)
        form.setGeometry(rect);
      else
        form.resize(rect.size());
    }
  }
  // Only the maximized state is restored. A window stored minimized opens in its normal state.
  if (placement.ShowCmd == kShowMaximized) form.setWindowState(Qt::WindowMaximized);
}

// The first sentences of the message about a settings file that was not read: which file, why.
QString UnreadFileText(const QString& path, const TIniLoad& loaded) {
  // Puts the path in quotes and adds the loader's own reason. Both RestoreSettings and
  // SaveSettings append their own ending to this text.
  return QStringLiteral("Cannot read settings file \"%1\". %2.")
      .arg(path, QString::fromLocal8Bit(loaded.Problem.c_str()));
}

}  // namespace

// Always reads the default settings file, even when SettingsFile names another one. A file that
// cannot be read gives an empty list.
QStringList TForm1::StoredTextureFolders() {
  QStringList folders;
  const TIniLoad loaded = TIniFile::Load(LocalPath(DefaultSettingsFile()));
  if (!loaded.Writable()) return folders;
  for (const std::string& folder : ReadTextureFolders(loaded.File))
    folders << QFile::decodeName(QByteArray::fromStdString(folder));
  return folders;
}

QString TForm1::DefaultSettingsFile() {
  // Names the file after the program, for example rigmora.INI, in the per-user configuration
  // folder. An empty program name falls back to "rigmora".
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  if (name.isEmpty()) name = QStringLiteral("rigmora");
  const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
  return folder.filePath(name + QStringLiteral(".INI"));
}

QString TForm1::SettingsFileName() const {
  // A non-empty SettingsFile overrides the default location.
  return SettingsFile.isEmpty() ? DefaultSettingsFile() : SettingsFile;
}

// Runs on first show. Placement is applied first. The settings then start as the controls' current
// values, and ReadFormSettings fills them from the file. They are applied only when it returns
// true.
void TForm1::RestoreSettings() {
  const QString path = SettingsFileName();
  const TIniLoad loaded = TIniFile::Load(LocalPath(path));
  if (!loaded.Writable()) {
    // Whatever the file holds was not understood, so writing it at exit would destroy it: it is
    // left alone for the whole run. The message waits until the window is up.
    SettingsFileLeftAlone = true;
    const QString text = UnreadFileText(path, loaded) +
                         QStringLiteral(
                             " The first-run settings apply, and the file is left as it is: "
                             "the settings of this session will not be saved to it.");
    // The zero-delay timer shows the message once the event loop runs again. With this as the
    // context object, the message is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this, text] { dialogs_->ShowError(text); });
    return;
  }
  ApplyPlacement(*this, ReadFormPlacement(loaded.File, ScreenSizeOf(screen())));
  TFormSettings settings = CurrentSettings(*this);
  if (ReadFormSettings(loaded.File, settings)) ApplySettings(*this, settings);
}

void TForm1::SaveSettings() {
  // Already reported at the start; the controls hold first-run values, not the file's, so
  // writing now would overwrite settings the user may since have mended.
  if (SettingsFileLeftAlone) return;
  // The body runs inside Guarded, which passes it to RunGuarded together with the form's dialogs.
  Guarded([this] {
    const QString path = SettingsFileName();
    // Creates the configuration folder if it is missing, so Save on a first run has somewhere to
    // write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Read again for the keys of other programs, other screens and other versions, which stay
    // where they are.
    TIniLoad loaded = TIniFile::Load(LocalPath(path));
    if (!loaded.Writable()) {
      dialogs_->ShowError(UnreadFileText(path, loaded) +
                          QStringLiteral(" The file is left as it is: the settings of this "
                                         "session are not saved."));
      return;
    }
    WriteFormSettings(loaded.File, CurrentPlacement(*this), ScreenSizeOf(screen()), false,
                      CurrentSettings(*this));
    loaded.File.Save(LocalPath(path));
  });
}

int TForm1::PageControl1Height() const {
  // While the splitter is hidden its sizes are not settled, so the height last requested is
  // returned instead.
  return Splitter1->isVisible() ? Splitter1->sizes().value(1) : RequestedPageControl1Height;
}

void TForm1::SetPageControl1Height(int height) {
  RequestedPageControl1Height = height;
  const QList<int> sizes = Splitter1->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // Keeps the splitter's total height and gives the rest to the frame list. For example, sizes 400
  // and 91 make a total of 491, so a height of 150 gives {341, 150}. A height above the total
  // still leaves the list at least 1.
  Splitter1->setSizes({std::max(total - height, 1), height});
}
