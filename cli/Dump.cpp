// SPDX-License-Identifier: MIT
#include "Dump.h"

#include "AsciiText.h"
#include "Capture.h"
#include "CharacterSet.h"
#include "CharacterText.h"
#include "Characters.h"
#include "CSource.h"
#include "FileForReading.h"
#include "FontContainer.h"
#include "FontCatalog.h"
#include "FontFile.h"
#include "Help.h"
#include "Layout.h"
#include "OutputFormats.h"
#include "Outputs.h"
#include "Preview.h"
#include "Quoting.h"
#include "SafeFile.h"
#include "TextArt.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries the exit status with the message from any depth up to RunTarnbyDump, which prints the
// message and returns the status.
class DumpFailure : public std::runtime_error {
public:
  DumpFailure(int status, const std::string& message) : std::runtime_error(message), Status(status) {}
  int Status;
};

// Neither this nor Failure returns, which is why the switch cases below that call them need no
// break.
[[noreturn]] void UsageError(const std::string& message) { throw DumpFailure(ExitUsage, message); }
[[noreturn]] void Failure(const std::string& message) { throw DumpFailure(ExitFailure, message); }

constexpr char BinaryToTerminal[] = "refusing to write binary font data to a terminal; use -o FILE or redirect";
constexpr char PreviewToTerminal[] = "refusing to write the PNG preview to a terminal; give --preview a file";

std::string CellText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// stat follows links, so a link to a regular file counts as one. A path that cannot be examined
// counts as no file.
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The system's reason, as GNU tools append it: "Permission denied".
std::string Reason(int error) { return std::strerror(error); }

// Why a font file cannot be read, or nothing when it can.
std::string UnreadableFontFile(const std::string& path) {
  // The file is opened only to learn whether it can be. A folder may well open for reading, so the
  // type is checked as well, after the descriptor has been closed.
  const FileForReading file = OpenForReading(path);
  if (file.Fd < 0) return Reason(file.Error);
  close(file.Fd);
  if (file.Type == S_IFDIR) return Reason(EISDIR);
  return file.Type == S_IFREG ? std::string() : "not a regular file";
}

// A name with a slash is a path; so is a bare name that is no installed family
// but an existing file.
std::string ChooseFamily(const std::string& requested) {
  // A slash settles the matter before the catalogue is asked. For a bare name the installed family
  // wins over a file of the same name in the current folder.
  const bool installed = requested.find('/') == std::string::npos && FontCatalog::IsInstalled(requested);
  if (installed) return requested;
  if (requested.find('/') != std::string::npos || IsRegularFile(requested)) {
    const std::string unreadable = UnreadableFontFile(requested);
    if (!unreadable.empty()) Failure("cannot open font file " + Quoted(requested) + ": " + unreadable);
    try {
      // The catalogue answers with the family name of the face in the file, and from here on the
      // font is asked for by that name like an installed one.
      return FontCatalog::AddFontFile(requested);
    } catch (const EFontError& error) {
      Failure("cannot use font file " + Quoted(requested) + ": " + error.what());
    }
  }
  // The start-up font is accepted by name too: it resolves as the window's does.
  if (AsciiLower(requested) == AsciiLower(TFont().Name)) return TFont().Name;
  // Reached only when the name is no installed family, no file and not the start-up font. Up to
  // three near names are added, the first after "; closest: " and the others after commas.
  std::string message = "font " + Quoted(requested) + " is not installed";
  const std::vector<std::string> closest = FontCatalog::ClosestNames(requested, 3);
  for (std::size_t i = 0; i < closest.size(); ++i) {
    message += (i == 0 ? "; closest: " : ", ") + Shown(closest[i]);
  }
  UsageError(message);
}

TFont ChooseFont(const DumpOptions& options) {
  TFont font;
  if (!options.Font.empty()) font.Name = ChooseFamily(options.Font);
  // A pixel size above 0 takes the place of the point size and is set as a negative Height, which
  // means the em rather than the whole line height.
  if (options.PixelSize > 0)
    font.Height = -options.PixelSize;
  else
    font.SetSize(options.PointSize);
  font.Style = options.Style;
  font.Charset = options.Charset;
  return font;
}

std::string TextName(const std::string& file) { return file == "-" ? "standard input" : Quoted(file); }

// The characters of one text of --chars-from.
CharacterSet CharactersOfText(const std::string& file) {
  const TextReadOutcome read = file == "-" ? ReadTextCharacters(STDIN_FILENO) : ReadTextCharacters(file);
  const std::string name = TextName(file);
  // Read is the only status that gets past this switch; the others throw. A fault in the encoding
  // is reported with its byte offset so that the user can find it in the file.
  switch (read.Status) {
    case TextReadStatus::Read: break;
    case TextReadStatus::CouldNotOpen: Failure("cannot open " + name + ": " + Reason(read.Error));
    case TextReadStatus::NotRegularFile:
      Failure("cannot read characters from " + name + ": not a regular file (give '-' to read standard input)");
    case TextReadStatus::CouldNotRead: Failure("cannot read " + name + ": " + Reason(read.Error));
    case TextReadStatus::NotUtf8:
      Failure(name + " is not UTF-8: " + (read.EndedInsideCharacter ? "it ends inside a character" : "no character") +
              " at byte offset " + std::to_string(read.FaultOffset));
  }
  return read.Characters;
}

// The set asked for, ascending; --chars all is resolved once the face is known.
std::vector<char32_t> ChosenCharacters(const DumpOptions& options) {
  // The set is a copy to which each text adds its characters, so a character named twice, or found
  // in two texts, is captured once.
  CharacterSet set = options.Characters;
  for (const std::string& file : options.CharacterFiles) set.Add(CharactersOfText(file));
  // Tested only after all texts are merged, so one text without usable characters does no harm
  // beside others. A single text is named in the message, several are not.
  if (set.Empty()) {
    const std::string texts =
        options.CharacterFiles.size() == 1 ? TextName(options.CharacterFiles.front()) + " holds" : "the texts hold";
    Failure("no characters to capture: " + texts + " nothing but control characters and U+FEFF");
  }
  return set.Characters();
}

// A captured font, as the outputs and --info describe it.
struct Captured {
  FontImage Image;
  ResolvedFace Face;
};

// The code page the codes are drawn through, and its name as chosen.
CodePage EncodingOf(const DumpOptions& options) {
  // An encoding given by name comes before the one the charset implies, and the PC pictures are
  // then laid over whichever was chosen.
  const CodePage codePage = options.Encoding ? *options.Encoding : CodePage(options.Charset);
  return options.PcGraphics ? codePage.WithPcGraphics() : codePage;
}
// The reference points into options, so it must not outlive them.
const std::string& EncodingName(const DumpOptions& options) {
  return options.Encoding ? options.EncodingName : options.ScriptKey;
}

std::string FaceName(const ResolvedFace& face) { return Shown(face.Family + " " + face.StyleName); }

// --chars all: what the face maps, found as the capture finds the face.
std::vector<char32_t> FaceCharacterList(const TFont& font) {
  // Not const, so that the list, which may be long, can be moved out at the end. Returning a
  // member does not move it by itself.
  FaceCharacters listed = ListFaceCharacters(font);
  switch (listed.Status) {
    case CaptureStatus::Captured: break;
    case CaptureStatus::FontUnavailable: Failure("cannot load the font: " + listed.Detail);
    default: Failure("out of memory");
  }
  if (listed.Characters.empty()) Failure("the face " + FaceName(listed.Face) + " maps no characters");
  return std::move(listed.Characters);
}

Captured CaptureFont(const DumpOptions& options, const TFont& font, Console& console) {
  // The request is filled in first, then the capture's outcome is turned into either a failure
  // with its own message or a finished Captured. Nothing has been written at this point, so each
  // failure leaves the outputs as they were.
  CaptureRequest request;
  request.Rule = options.TightCell ? CellRule::Tight : CellRule::AtLeastEm;
  request.Depth = options.Depth;
  // A character set excludes an encoding: its characters are already Unicode. With neither chosen,
  // both fields stay unset and the font carries only its charset.
  if (options.CharacterSetGiven)
    request.Characters = options.AllCharacters ? FaceCharacterList(font) : ChosenCharacters(options);
  else if (options.Encoding || options.PcGraphics)
    request.Encoding = EncodingOf(options);
  // Kept for the messages about characters the face lacks. It is 0 when the capture goes by code
  // and not by set.
  const std::size_t asked = request.Characters ? request.Characters->size() : 0;
  // A set for a format that crops every glyph keeps only the glyphs' ink,
  // unless the run also shows or previews the whole cells.
  request.Cropped = options.Format->Crops && !options.Show && options.Preview.empty();
  // This limit only words the failures below. The larger side applies when there is a set and its
  // glyphs are cropped; both conditions are needed.
  const int limit = request.Characters && request.Cropped ? MaxCroppedSide : SurfaceSize;

  Captured captured;
  const CaptureOutcome outcome = CaptureImage(font, request, captured.Image);
  const std::string cell = CellText(outcome.CellWidth, outcome.CellHeight);
  switch (outcome.Status) {
    case CaptureStatus::Captured: break;
    case CaptureStatus::CellTooTall:
      // The height is measured first, so a cell too tall may be too wide as well.
      if (outcome.CellWidth > limit)
        Failure("the font is too tall and too wide to dump: its cell " + cell + " is taller and wider than " +
                std::to_string(limit) + " pixels");
      Failure("the font is too tall to dump: its cell " + cell + " is taller than " + std::to_string(limit) +
              " pixels");
    case CaptureStatus::CellTooWide:
      Failure("the font is too wide to dump: its cell " + cell + " is wider than " + std::to_string(limit) +
              " pixels");
    case CaptureStatus::ScratchOutOfMemory:
      Failure("out of memory");
    // A negative FailedCode means that no single code can be blamed, so the message leaves it out.
    case CaptureStatus::GlyphOutOfMemory:
      Failure(outcome.FailedCode < 0 ? std::string("out of memory")
                                     : "out of memory at code " + CodeText(outcome.FailedCode));
    case CaptureStatus::FontUnavailable:
      Failure("cannot load the font: " + outcome.Detail);
    case CaptureStatus::NoCharacters:
      Failure("the face " + FaceName(outcome.Face) + " " + LackedCharactersText(asked, outcome.Missing));
    case CaptureStatus::BadDepth:
      UsageError("bits per pixel " + std::to_string(options.Depth) + " is none of 1, 2, 4 or 8");
  }
  // A bitmap face is drawn from its strikes alone; an em in pixels must be one.
  const std::vector<int>& strikes = outcome.Face.StrikePixelSizes;
  // The search needs the strikes in ascending order. With strikes 12, 14 and 16, asking for 13
  // pixels fails and lists all three; a size in points is not checked, and neither is a face
  // without strikes.
  if (options.PixelSize > 0 && !strikes.empty() && !std::ranges::binary_search(strikes, options.PixelSize)) {
    std::string sizes;
    for (const int size : strikes) sizes += (sizes.empty() ? "" : ", ") + std::to_string(size);
    Failure("the bitmap face " + FaceName(outcome.Face) + " has no strike of " + std::to_string(options.PixelSize) +
            " pixels; its strikes are " + sizes + " pixels");
  }
  // Characters the face lacks are left out; one line says which.
  if (!outcome.Missing.empty()) {
    // The same sentence serves as error and as warning. When every character is required the run
    // stops here, before any output is prepared.
    const std::string lack = "the face " + FaceName(outcome.Face) + " " + LackedCharactersText(asked, outcome.Missing);
    if (options.RequireCharacters) Failure(lack);
    console.Err << ProgramName << ": warning: " << lack << '\n';
  }
  captured.Face = outcome.Face;
  return captured;
}

// What cells of the layout a file of this size could hold, as a hint after a mismatch.
std::string FittingCells(std::size_t size, FontLayout layout, int depth) {
  // Tries each cell up to the surface size whose width is a multiple of 8. At one bit a pixel the
  // size is 32 x W x H, so 4096 bytes fit 8x16, 16x8, 32x4 and 64x2, less those the layout cannot
  // take.
  std::string cells;
  for (int width = 8; width <= SurfaceSize; width += 8) {
    for (int height = 1; height <= SurfaceSize; ++height) {
      if (FontFileSize(width, height, depth) != size || !LayoutFitsCell(layout, width, height)) continue;
      cells += (cells.empty() ? "" : ", ") + CellText(width, height);
    }
  }
  return cells;
}

// The file holds only pixels, so the cell, layout and depth must come from the options. A mismatch
// is therefore a usage error, while a file that cannot be opened or read is a failure.
FontImage ReadImage(const DumpOptions& options) {
  FontImage image;
  const bool standardInput = options.ViewFile == "-";
  const ReadOutcome outcome =
      standardInput
          ? ReadFontStream(STDIN_FILENO, options.CellWidth, options.CellHeight, image, options.Layout, options.Depth)
          : ReadFontFile(options.ViewFile, options.CellWidth, options.CellHeight, image, options.Layout,
                         options.Depth);
  const std::string file = standardInput ? std::string("standard input") : Quoted(options.ViewFile);
  const std::string cell = CellText(options.CellWidth, options.CellHeight);
  switch (outcome.Status) {
    case ReadStatus::Read: break;
    case ReadStatus::BadCellSize:
      UsageError("bad cell " + cell + " for layout " + std::string(LayoutSpecOf(options.Layout).Name));
    case ReadStatus::BadDepth:
      UsageError("the " + std::string(LayoutSpecOf(options.Layout).Name) + " layout holds no pixels of " +
                 std::to_string(options.Depth) + " bits");
    case ReadStatus::WrongSize: {
      // At one bit a pixel the cell alone says the size; grey says its depth too.
      const std::string formula =
          FontFileSizeText(options.Depth) +
          (options.Depth == 1 ? std::string() : " at " + std::to_string(options.Depth) + " bits a pixel");
      // A longer input is reported without its size, and no fitting cells are looked for, as only
      // the size needed is certain here.
      if (outcome.Longer) {
        UsageError(file + " holds more than the " + std::to_string(outcome.ExpectedSize) + " bytes a " + cell +
                   " cell needs (" + formula + ")");
      }
      std::string message = file + " holds " + std::to_string(outcome.ActualSize) + " bytes, but a " + cell +
                            " cell needs " + std::to_string(outcome.ExpectedSize) + " (" + formula + ")";
      // The hints are gathered from the actual size: first other cells at the depth given, then
      // other depths for the cell given.
      const std::string fitting = FittingCells(outcome.ActualSize, options.Layout, options.Depth);
      message += fitting.empty() ? "; no cell up to 72x72 fits" : "; cells that fit: " + fitting;
      // A file read at another depth than it was written in: the cell given
      // may be right, and the depth wrong.
      for (const int depth : PixelDepths) {
        // A depth is suggested only if it differs from the one given and makes this very cell
        // match the file's size exactly.
        if (depth == options.Depth || FontFileSize(options.CellWidth, options.CellHeight, depth) != outcome.ActualSize)
          continue;
        // If the chosen layout cannot hold that depth, changing --bpp alone would only bring the
        // next error, so the layouts that can are named with it.
        if (LayoutTakesDepth(options.Layout, depth))
          message += "; at --bpp " + std::to_string(depth) + " the " + cell + " cell fits";
        else
          message += "; at --bpp " + std::to_string(depth) + " in layout " + LayoutNames(depth) + " the " + cell +
                     " cell fits";
      }
      UsageError(message);
    }
    case ReadStatus::CouldNotOpen: Failure("cannot open " + file + ": " + Reason(outcome.Error));
    case ReadStatus::CouldNotRead: Failure("cannot read " + file + ": " + Reason(outcome.Error));
  }
  return image;
}

std::string StandardOutputFailure(const Console& console) {
  // A console without a descriptor buffer has no error number to give, and then the message ends
  // without a reason.
  const int error = console.OutBuffer != nullptr ? console.OutBuffer->Error() : 0;
  return "cannot write standard output" + (error != 0 ? ": " + Reason(error) : std::string());
}

// A refused link is told first, because the general message would not say which link was in the
// way. Commit passes no link and gets one of the two messages below.
[[noreturn]] void SaveFailure(const std::string& path, const SaveOutcome& outcome, const std::string& refusedLink = {}) {
  if (!refusedLink.empty())
    Failure("cannot open " + Quoted(path) + " for writing: " + Quoted(refusedLink) +
            " is a link in a sticky, world-writable folder, owned by neither you nor the folder's owner");
  if (outcome.Status == SaveStatus::CouldNotOpen)
    Failure("cannot open " + Quoted(path) + " for writing: " + Reason(outcome.Error));
  Failure("cannot write " + Quoted(path) + ": " + Reason(outcome.Error));
}

// Everything the run writes, made before anything is written.
struct Rendering {
  std::vector<std::uint8_t> FontFile;  // in the chosen format
  std::vector<std::uint8_t> Png;
  std::vector<std::pair<std::string, std::string>> Info;  // what the font file holds
  std::vector<std::string> Warnings;                        // what its reader would refuse
};

// The font file in the chosen format. --info tells its size and what it
// holds even when no file is written.
void EncodeChosenFormat(const DumpOptions& options, const TFont& font, const Captured& captured, Rendering& rendering) {
  const FormatSpec& format = *options.Format;
  // PointSize is 0 when the size was asked for in pixels, so that a format is not given a point
  // size nobody chose.
  const FormatInput input{.Image = captured.Image,
                          .Face = captured.Face,
                          .PointSize = options.PixelSize > 0 ? 0 : font.Size(),
                          .Style = options.Style,
                          .Encoding = EncodingOf(options),
                          .EncodingName = EncodingName(options),
                          .Layout = options.Layout,
                          .Widths = options.Widths,
                          .ArrayName = options.ArrayName,
                          .Codes = options.Codes,
                          .Compress = options.Compress};
  // Not const, so that the encoded bytes, info and warnings can be moved into the rendering
  // instead of copied.
  ContainerOutcome made = format.Encode(input);
  if (!made.Ok()) {
    const std::string remedy = format.Remedy.empty() ? std::string() : "; " + std::string(format.Remedy);
    Failure("cannot write the " + std::string(format.Name) + " font: " + made.Error + remedy);
  }
  rendering.FontFile = std::move(made.Bytes);
  rendering.Info = std::move(made.Info);
  rendering.Warnings = std::move(made.Warnings);
}

void RenderPreview(const DumpOptions& options, const FontImage& image, Rendering& rendering) {
  // The size is worked out before any pixel is drawn, so a scale that is too large is refused
  // without making the picture.
  const PreviewSize size = PreviewSizeOf(image, options.Scale);
  if (!size.Fits()) {
    UsageError("the preview would be " + std::to_string(size.Width) + "x" + std::to_string(size.Height) +
               " pixels, more than " + std::to_string(MaxPreviewSide) + " on a side; give a smaller --scale");
  }
  std::string error;
  if (!EncodePreview(image, options.Codes, options.Scale, rendering.Png, error)) {
    Failure("cannot make the preview: " + error);
  }
}

Rendering Render(const DumpOptions& options, const TFont& font, const Captured& captured) {
  Rendering rendering;
  // A view encodes no font file, and a dump that only shows or previews its glyphs skips the
  // encoding too. For --info alone it is done for the size and the format's own lines.
  if (options.Mode == RunMode::Dump && (!options.Output.empty() || options.Info))
    EncodeChosenFormat(options, font, captured, rendering);
  if (!options.Preview.empty()) RenderPreview(options, captured.Image, rendering);
  return rendering;
}

std::string InfoText(const DumpOptions& options, const TFont& font, const Captured& captured,
                     const Rendering& rendering) {
  const FontImage& image = captured.Image;
  const ResolvedFace& face = captured.Face;
  std::string style = StyleText(options.Style);
  if (face.SyntheticBold) style += ", synthetic bold";
  if (face.SyntheticOblique) style += ", synthetic oblique";
  std::string text = "face file:  " + Shown(face.File) + "\n" +
                     "face:       " + FaceName(face) + "\n" +
                     "style:      " + style + "\n";
  // Code points are present when a set was captured. They are in ascending order, so the first and
  // last give its range; a single character is shown without "to".
  if (!image.CodePoints.empty()) {
    text += "characters: " + std::to_string(image.CodePoints.size()) + ", " + CodePointText(image.CodePoints.front());
    if (image.CodePoints.size() > 1) text += " to " + CodePointText(image.CodePoints.back());
    text += "\n";
  } else {
    text += (options.Encoding ? "code page:  " : "script:     ") + Shown(EncodingName(options)) +
            (options.PcGraphics ? ", the PC's pictures at 0x01-0x1F and 0x7F" : "") + "\n";
  }
  text += "size:       " +
          (options.PixelSize > 0 ? std::to_string(options.PixelSize) + " pixels" : std::to_string(font.Size()) + " pt") +
          "\n" +
          "pixel size: " + std::to_string(face.PixelSize) + "\n" +
          "cell:       " + CellText(image.CellWidth, image.CellHeight) + "\n" +
          "depth:      " + std::to_string(image.Depth) + (image.Depth == 1 ? " bit" : " bits") + " a pixel\n";
  if (options.Format->Has(FormatOption::Layout))
    text += "layout:     " + std::string(LayoutSpecOf(options.Layout).Name) + "\n";
  text += "baseline:   row " + std::to_string(image.Baseline) + "\n" +
          "ink shift:  " + std::to_string(image.InkShift) + (image.InkShift == 1 ? " column\n" : " columns\n") +
          "advance:    " + std::to_string(WidestAdvance(image)) + " pixels at the widest\n";
  // A format that tells what it holds is named first.
  std::vector<std::pair<std::string, std::string>> lines = rendering.Info;
  // This comes before the warnings are added, so a format that only warns does not get a format
  // line.
  if (!lines.empty()) lines.insert(lines.begin(), {"format", std::string(options.Format->Name)});
  for (const std::string& warning : rendering.Warnings) lines.emplace_back("warning", warning);
  for (const auto& [label, value] : lines) {
    std::string key = label + ":";
    // Pads the key to 12 columns, the width of "face file:  " above. A key of 12 or more
    // characters still gets one space, so it never runs into its value.
    key.resize(std::max<std::size_t>(key.size() + 1, 12), ' ');
    text += key + Shown(value) + "\n";
  }
  text += "file size:  " + std::to_string(rendering.FontFile.size()) + " bytes\n";
  // The notice a derived font should keep, last, as it may be long.
  text += "copyright:  " + (face.Copyright.empty() ? std::string("none in the face") : Shown(face.Copyright)) + "\n";
  text += "licence:    " + (face.License.empty() ? std::string("none in the face") : Shown(face.License)) + "\n";
  return text;
}

void WriteOut(Console& console, std::span<const std::uint8_t> bytes) {
  // The result is not checked here; the stream remembers a failure, and WriteStandardOutput looks
  // at it after the flush.
  console.Out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool BinaryToStandardOutput(const DumpOptions& options) { return options.Output == "-" && options.Format->Binary; }

// A lone "-" means standard output, which is written directly and never staged as a file.
bool WritesFontFile(const DumpOptions& options) { return !options.Output.empty() && options.Output != "-"; }

// No output may be an input or another output.
void CheckClashes(const DumpOptions& options, const Captured& captured, const Console& console) {
  // The inputs are the character texts and, by mode, the face's own file or the file being viewed.
  // Writing over the face's file would destroy the font just captured.
  std::vector<std::string> inputs = options.CharacterFiles;
  if (options.Mode == RunMode::Dump && !captured.Face.File.empty()) inputs.push_back(captured.Face.File);
  if (options.Mode == RunMode::View) inputs.push_back(options.ViewFile);
  std::vector<std::string> outputs;
  if (WritesFontFile(options)) outputs.push_back(options.Output);
  if (!options.Preview.empty()) outputs.push_back(options.Preview);
  // Only a console on a descriptor writes to a file that may clash.
  const bool writesStandardOutput = options.Output == "-" || options.Info || options.Show;
  // Stays -1 when nothing goes to standard output or the console has no descriptor, so that no
  // file is compared with it.
  const int standardOutput = writesStandardOutput && console.OutBuffer != nullptr ? console.OutBuffer->Fd() : -1;
  const std::string clash = SameFileFault(inputs, outputs, standardOutput);
  if (!clash.empty()) UsageError(clash);
}

// Every file is prepared beside its target, and put in place only once all
// of them and standard output are complete, so a failed run changes none.
void Stage(const DumpOptions& options, const Rendering& rendering, StagedFiles& files) {
  if (WritesFontFile(options)) {
    const SaveOutcome staged = files.Stage(options.Output, rendering.FontFile);
    if (staged.Status != SaveStatus::Saved) SaveFailure(options.Output, staged, files.RefusedLink());
    // The font file is staged first whenever there is one, so its index is 0. The format matters,
    // as text such as C source may go to a terminal.
    if (options.Format->Binary && files.IsTerminal(0)) UsageError(BinaryToTerminal);
  }
  if (!options.Preview.empty()) {
    const SaveOutcome staged = files.Stage(options.Preview, rendering.Png);
    if (staged.Status != SaveStatus::Saved) SaveFailure(options.Preview, staged, files.RefusedLink());
    // The preview was staged last, at index 0 or 1 depending on whether a font file came before
    // it, so the index is taken from the count.
    if (files.IsTerminal(files.Count() - 1)) UsageError(PreviewToTerminal);
  }
}

void WriteStandardOutput(const DumpOptions& options, const TFont& font, const Captured& captured,
                         const Rendering& rendering, Console& console) {
  if (options.Output == "-") WriteOut(console, rendering.FontFile);
  if (options.Info) console.Out << InfoText(options, font, captured, rendering);
  if (options.Show) WriteTextArt(console.Out, captured.Image, options.Codes, EncodingOf(options));
  // Buffered output may fail only when it is written out, so the flush comes before the check. A
  // failure thrown here keeps Commit from being reached.
  console.Out.flush();
  if (!console.Out) Failure(StandardOutputFailure(console));
}

void Commit(StagedFiles& files) {
  const SaveOutcome committed = files.Commit();
  // More than one file may be staged, so the path in the message comes from the staged files and
  // not from the options.
  if (committed.Status != SaveStatus::Saved) SaveFailure(files.FailedPath(), committed);
}

void ListFonts(Console& console) {
  for (const FontFamilyInfo& family : FontCatalog::Families()) console.Out << Shown(family.Family) << '\n';
}

// A capture or a file read back, to the outputs asked for.
void Dump(const DumpOptions& options, Console& console) {
  const bool dump = options.Mode == RunMode::Dump;
  TFont font;
  if (dump) font = ChooseFont(options);
  // Checked before the capture, so a run that is going to be refused does no drawing. A terminal
  // named as a file is found later, in Stage.
  if (BinaryToStandardOutput(options) && console.OutIsTerminal) UsageError(BinaryToTerminal);
  // A view leaves the font at its default and the face empty; its image comes wholly from the
  // file.
  const Captured captured = dump ? CaptureFont(options, font, console) : Captured{ReadImage(options), {}};
  const Rendering rendering = Render(options, font, captured);
  // The check needs the file the capture resolved the font to, so it cannot come sooner, and it
  // must come before Stage touches any output.
  CheckClashes(options, captured, console);
  StagedFiles files;
  Stage(options, rendering, files);
  WriteStandardOutput(options, font, captured, rendering, console);
  // Last of the steps that can fail, after standard output has been written in full, so a broken
  // pipe or full disk there leaves the target files alone.
  Commit(files);
  // Said once the file is there, which the warnings are about.
  if (!options.Output.empty())
    for (const std::string& warning : rendering.Warnings) console.Err << ProgramName << ": warning: " << warning << '\n';
}

// Every way to fail below throws, so returning at all means success as far as this function can
// tell.
int Run(const DumpOptions& options, Console& console) {
  switch (options.Mode) {
    case RunMode::Help: console.Out << UsageText(); break;
    case RunMode::Version: console.Out << VersionText(); break;
    case RunMode::ListFonts: ListFonts(console); break;
    case RunMode::Dump:
    case RunMode::View: Dump(options, console); break;
  }
  return ExitSuccess;
}

}  // namespace

int RunTarnbyDump(const DumpOptions& options, Console& console) {
  int status = ExitSuccess;
  std::string message;
  try {
    // The exceptions end here and become a status and one message. An EFontError that no inner
    // function has worded gets a general prefix.
    status = Run(options, console);
  } catch (const DumpFailure& failure) {
    status = failure.Status;
    message = failure.what();
  } catch (const EFontError& error) {
    status = ExitFailure;
    message = std::string("font unavailable: ") + error.what();
  } catch (const std::bad_alloc&) {
    status = ExitFailure;
    message = "out of memory";
  }
  // Help, version and the font list are written without a flush of their own, so their failures
  // show only here. For a dump this repeats a check already passed.
  if (status == ExitSuccess) {
    console.Out.flush();
    if (!console.Out) {
      status = ExitFailure;
      message = StandardOutputFailure(console);
    }
  }
  if (status != ExitSuccess) {
    console.Err << ProgramName << ": " << message << '\n';
  }
  return status;
}

int TarnbyDumpMain(std::span<const std::string_view> args, Console& console) {
  const ParseOutcome parsed = ParseOptions(args);
  if (!parsed.Ok()) {
    // Bad options end the run before anything is opened or captured, with the usage status and a
    // pointer to the help.
    console.Err << ProgramName << ": " << parsed.Error << " (see --help)\n";
    return ExitUsage;
  }
  return RunTarnbyDump(parsed.Options, console);
}
