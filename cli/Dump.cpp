// SPDX-License-Identifier: MIT
#include "Dump.h"

#include "AsciiText.h"
#include "Bdf.h"
#include "Capture.h"
#include "Characters.h"
#include "CSource.h"
#include "FontCatalog.h"
#include "FontFile.h"
#include "GfxFont.h"
#include "Outputs.h"
#include "Preview.h"
#include "Psf.h"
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DumpFailure : public std::runtime_error {
public:
  DumpFailure(int status, const std::string& message) : std::runtime_error(message), Status(status) {}
  int Status;
};

[[noreturn]] void UsageError(const std::string& message) { throw DumpFailure(ExitUsage, message); }
[[noreturn]] void Failure(const std::string& message) { throw DumpFailure(ExitFailure, message); }

constexpr char BinaryToTerminal[] = "refusing to write binary font data to a terminal; use -o FILE or redirect";
constexpr char PreviewToTerminal[] = "refusing to write the PNG preview to a terminal; give --preview a file";

std::string CellText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The system's reason, as GNU tools append it: "Permission denied".
std::string Reason(int error) { return std::strerror(error); }

// Why a font file cannot be read, or nothing when it can.
std::string UnreadableFontFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Reason(errno);
  struct stat st {};
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (S_ISDIR(st.st_mode)) return Reason(EISDIR);
  return regular ? std::string() : "not a regular file";
}

// A name with a slash is a path; so is a bare name that is no installed family
// but an existing file.
std::string ChooseFamily(const std::string& requested) {
  const bool installed = requested.find('/') == std::string::npos && FontCatalog::IsInstalled(requested);
  if (installed) return requested;
  if (requested.find('/') != std::string::npos || IsRegularFile(requested)) {
    const std::string unreadable = UnreadableFontFile(requested);
    if (!unreadable.empty()) Failure("cannot open font file " + Quoted(requested) + ": " + unreadable);
    try {
      return FontCatalog::AddFontFile(requested);
    } catch (const EFontError& error) {
      Failure("cannot use font file " + Quoted(requested) + ": " + error.what());
    }
  }
  // The start-up font is accepted by name too: it resolves as the window's does.
  if (AsciiLower(requested) == AsciiLower(TFont().Name)) return TFont().Name;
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
  font.SetSize(options.PointSize);
  font.Style = options.Style;
  font.Charset = options.Charset;
  return font;
}

// A captured font, as the outputs and --info describe it.
struct Captured {
  FontImage Image;
  ResolvedFace Face;
};

Captured CaptureFont(const TFont& font, const std::optional<CodePage>& encoding, CellRule rule) {
  Captured captured;
  const CaptureOutcome outcome = CaptureAside(font, encoding, rule, captured.Image);
  const std::string cell = CellText(outcome.CellWidth, outcome.CellHeight);
  switch (outcome.Status) {
    case CaptureStatus::Captured: break;
    case CaptureStatus::CellTooTall:
      Failure("the font is too tall to dump: its cell " + cell + " is taller than " +
              std::to_string(SurfaceSize) + " pixels");
    case CaptureStatus::CellTooWide:
      Failure("the font is too wide to dump: its cell " + cell + " is wider than " +
              std::to_string(SurfaceSize) + " pixels");
    case CaptureStatus::ScratchOutOfMemory:
      Failure("out of memory");
    case CaptureStatus::GlyphOutOfMemory:
      Failure("out of memory at code " + CodeText(outcome.FailedCode));
    case CaptureStatus::FontUnavailable:
      Failure("cannot load the font: " + outcome.Detail);
  }
  captured.Face = outcome.Face;
  return captured;
}

// What cells of the layout a file of this size could hold, as a hint after a mismatch.
std::string FittingCells(std::size_t size, FontLayout layout) {
  std::string cells;
  for (int width = 8; width <= SurfaceSize; width += 8) {
    for (int height = 1; height <= SurfaceSize; ++height) {
      if (FontFileSize(width, height) != size || !LayoutFitsCell(layout, width, height)) continue;
      cells += (cells.empty() ? "" : ", ") + CellText(width, height);
    }
  }
  return cells;
}

FontImage ReadImage(const DumpOptions& options) {
  FontImage image;
  const bool standardInput = options.ViewFile == "-";
  const ReadOutcome outcome =
      standardInput ? ReadFontStream(STDIN_FILENO, options.CellWidth, options.CellHeight, image, options.Layout)
                    : ReadFontFile(options.ViewFile, options.CellWidth, options.CellHeight, image, options.Layout);
  const std::string file = standardInput ? std::string("standard input") : Quoted(options.ViewFile);
  const std::string cell = CellText(options.CellWidth, options.CellHeight);
  switch (outcome.Status) {
    case ReadStatus::Read: break;
    case ReadStatus::BadCellSize:
      UsageError("bad cell " + cell + " for layout " + std::string(LayoutSpecOf(options.Layout).Name));
    case ReadStatus::WrongSize: {
      if (outcome.Longer) {
        UsageError(file + " holds more than the " + std::to_string(outcome.ExpectedSize) + " bytes a " + cell +
                   " cell needs (32 x W x C)");
      }
      std::string message = file + " holds " + std::to_string(outcome.ActualSize) + " bytes, but a " + cell +
                            " cell needs " + std::to_string(outcome.ExpectedSize) + " (32 x W x C)";
      const std::string fitting = FittingCells(outcome.ActualSize, options.Layout);
      message += fitting.empty() ? "; no cell up to 72x72 fits" : "; cells that fit: " + fitting;
      UsageError(message);
    }
    case ReadStatus::CouldNotOpen: Failure("cannot open " + file + ": " + Reason(outcome.Error));
    case ReadStatus::CouldNotRead: Failure("cannot read " + file + ": " + Reason(outcome.Error));
  }
  return image;
}

std::string StandardOutputFailure(const Console& console) {
  const int error = console.OutBuffer != nullptr ? console.OutBuffer->Error() : 0;
  return "cannot write standard output" + (error != 0 ? ": " + Reason(error) : std::string());
}

[[noreturn]] void SaveFailure(const std::string& path, const SaveOutcome& outcome) {
  if (outcome.Status == SaveStatus::CouldNotOpen)
    Failure("cannot open " + Quoted(path) + " for writing: " + Reason(outcome.Error));
  Failure("cannot write " + Quoted(path) + ": " + Reason(outcome.Error));
}

// The code page the codes were drawn through, and its name as chosen.
CodePage EncodingOf(const DumpOptions& options) { return options.Encoding ? *options.Encoding : CodePage(options.Charset); }
const std::string& EncodingName(const DumpOptions& options) {
  return options.Encoding ? options.EncodingName : options.ScriptKey;
}

// The GFX range: from the lowest to the highest code chosen.
GfxRange RangeOf(const CodeSet& codes) {
  GfxRange range{GlyphCount - 1, 0};
  for (int code = 0; code < GlyphCount; ++code) {
    if (!codes.test(static_cast<std::size_t>(code))) continue;
    range.First = std::min(range.First, code);
    range.Last = std::max(range.Last, code);
  }
  return range;
}

struct Rendering {
  std::vector<std::uint8_t> FontFile;  // the headerless file, or the C source
  std::vector<std::uint8_t> Png;
  std::vector<std::pair<std::string, std::string>> Info;  // what the font file holds
};

std::string InfoText(const DumpOptions& options, const TFont& font, const ResolvedFace& face,
                     const FontImage& image, const Rendering& rendering) {
  std::string style = StyleText(options.Style);
  if (face.SyntheticBold) style += ", synthetic bold";
  if (face.SyntheticOblique) style += ", synthetic oblique";
  const bool container = !rendering.Info.empty();
  const std::size_t fileSize = container ? rendering.FontFile.size() : FontFileSize(image.CellWidth, image.CellHeight);
  std::string text = "face file:  " + Shown(face.File) + "\n" +
                     "face:       " + Shown(face.Family + " " + face.StyleName) + "\n" +
                     "style:      " + style + "\n" +
                     (options.Encoding ? "code page:  " : "script:     ") + EncodingName(options) + "\n" +
                     "size:       " + std::to_string(font.Size()) + " pt\n" +
                     "pixel size: " + std::to_string(face.PixelSize) + "\n" +
                     "cell:       " + CellText(image.CellWidth, image.CellHeight) + "\n";
  if (!container) text += "layout:     " + std::string(LayoutSpecOf(options.Layout).Name) + "\n";
  text += "baseline:   row " + std::to_string(image.Baseline) + "\n" +
          "advance:    " + std::to_string(WidestAdvance(image)) + " pixels at the widest\n";
  for (const auto& [label, value] : rendering.Info) {
    std::string key = label + ":";
    key.resize(std::max<std::size_t>(key.size() + 1, 12), ' ');
    text += key + value + "\n";
  }
  return text + "file size:  " + std::to_string(fileSize) + " bytes\n";
}

void WriteOut(Console& console, std::span<const std::uint8_t> bytes) {
  console.Out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int Run(const DumpOptions& options, Console& console) {
  switch (options.Mode) {
    case RunMode::Help: console.Out << UsageText(); return ExitSuccess;
    case RunMode::Version: console.Out << ProgramName << ' ' << ProgramVersion << '\n'; return ExitSuccess;
    case RunMode::ListFonts:
      for (const FontFamilyInfo& family : FontCatalog::Families()) console.Out << family.Family << '\n';
      return ExitSuccess;
    case RunMode::Dump:
    case RunMode::View: break;
  }

  const bool dump = options.Mode == RunMode::Dump;
  TFont font;
  if (dump) font = ChooseFont(options);
  const bool binary = options.Format == OutputFormat::Binary || options.Format == OutputFormat::Psf ||
                      options.Format == OutputFormat::Psf1;
  const bool binaryToTerminal = options.Output == "-" && binary && console.OutIsTerminal;
  if (binaryToTerminal) UsageError(BinaryToTerminal);

  Captured captured;
  if (dump)
    captured = CaptureFont(font, options.Encoding, options.TightCell ? CellRule::Tight : CellRule::AtLeastEm);
  else
    captured.Image = ReadImage(options);
  const FontImage& image = captured.Image;
  const ResolvedFace& face = captured.Face;

  // Everything is rendered before anything is written.
  Rendering rendering;
  const bool container = options.Format != OutputFormat::Binary && options.Format != OutputFormat::CSource;
  // --info tells what the chosen container holds even when no file is written.
  if (dump && container && (!options.Output.empty() || options.Info)) {
    const FaceDescription description = DescribeFace(face, font.Size(), EncodingOf(options), EncodingName(options));
    ContainerOutcome made;
    switch (options.Format) {
      case OutputFormat::Bdf: made = EncodeBdf(image, description); break;
      case OutputFormat::Psf: made = EncodePsf(image, description, PsfVersion::Psf2); break;
      case OutputFormat::Psf1: made = EncodePsf(image, description, PsfVersion::Psf1); break;
      case OutputFormat::Gfx: {
        const std::string name = options.ArrayName.empty()
                                     ? DefaultArrayName(face, image.CellWidth, image.CellHeight)
                                     : options.ArrayName;
        made = EncodeGfx(image, description, name, RangeOf(options.Codes));
        break;
      }
      case OutputFormat::Binary:
      case OutputFormat::CSource: break;
    }
    if (!made.Ok()) {
      const char* hint = options.Format == OutputFormat::Psf1 ? "; use --format psf, or --cell tight for glyphs 8 pixels wide"
                         : options.Format == OutputFormat::Gfx ? "; choose fewer codes with --codes, or a smaller size"
                                                               : "";
      Failure("cannot write the " + std::string(FormatName(options.Format)) + " font: " + made.Error + hint);
    }
    rendering.FontFile = std::move(made.Bytes);
    rendering.Info = std::move(made.Info);
    rendering.Info.insert(rendering.Info.begin(), {"format", FormatName(options.Format)});
  } else if (!options.Output.empty()) {
    if (options.Format == OutputFormat::CSource) {
      const std::string source =
          CaptureCSource(image, face,
                         {font.Size(), options.Style, EncodingOf(options), EncodingName(options), options.Layout,
                          options.Widths, options.ArrayName});
      rendering.FontFile.assign(source.begin(), source.end());
    } else {
      rendering.FontFile = EncodeFontFile(image, options.Layout);
    }
  }
  if (!options.Preview.empty()) {
    const PreviewSize size = PreviewSizeOf(image.CellWidth, image.CellHeight, options.Scale);
    if (!size.Fits()) {
      UsageError("the preview would be " + std::to_string(size.Width) + "x" + std::to_string(size.Height) +
                 " pixels, more than " + std::to_string(MaxPreviewSide) + " on a side; give a smaller --scale");
    }
    std::string error;
    if (!EncodePreview(image, options.Codes, options.Scale, rendering.Png, error)) {
      Failure("cannot make the preview: " + error);
    }
  }

  // Every file is prepared beside its target, and put in place only once all
  // of them and standard output are complete, so a failed run changes none.
  std::vector<std::string> inputs;
  if (dump && !face.File.empty()) inputs.push_back(face.File);
  if (!dump) inputs.push_back(options.ViewFile);
  std::vector<std::string> outputs;
  if (!options.Output.empty() && options.Output != "-") outputs.push_back(options.Output);
  if (!options.Preview.empty()) outputs.push_back(options.Preview);
  const bool writesStandardOutput = options.Output == "-" || options.Info || options.Show;
  const std::string clash = SameFileFault(inputs, outputs, writesStandardOutput);
  if (!clash.empty()) UsageError(clash);

  StagedFiles files;
  if (!options.Output.empty() && options.Output != "-") {
    const SaveOutcome staged = files.Stage(options.Output, rendering.FontFile);
    if (staged.Status != SaveStatus::Saved) SaveFailure(options.Output, staged);
    if (binary && files.IsTerminal(0)) UsageError(BinaryToTerminal);
  }
  if (!options.Preview.empty()) {
    const SaveOutcome staged = files.Stage(options.Preview, rendering.Png);
    if (staged.Status != SaveStatus::Saved) SaveFailure(options.Preview, staged);
    if (files.IsTerminal(files.Count() - 1)) UsageError(PreviewToTerminal);
  }

  if (options.Output == "-") WriteOut(console, rendering.FontFile);
  if (options.Info) console.Out << InfoText(options, font, face, image, rendering);
  if (options.Show) WriteTextArt(console.Out, image, options.Codes, EncodingOf(options));
  console.Out.flush();
  if (!console.Out) Failure(StandardOutputFailure(console));

  const SaveOutcome committed = files.Commit();
  if (committed.Status != SaveStatus::Saved) SaveFailure(files.FailedPath(), committed);
  return ExitSuccess;
}

}  // namespace

int RunTarnbyDump(const DumpOptions& options, Console& console) {
  int status = ExitSuccess;
  std::string message;
  try {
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
    console.Err << ProgramName << ": " << parsed.Error << " (see --help)\n";
    return ExitUsage;
  }
  return RunTarnbyDump(parsed.Options, console);
}
