// telvane-probe: the program's own import and drawing, without a window.
//
//   telvane-probe import FILE                    what the imported log holds
//   telvane-probe render FILE OUT.png [W H]      the picture after opening it
//   telvane-probe template FILE [OUT]            what the template reader makes of it
//   telvane-probe unzip ARCHIVE DEST             the archive extracted (bench/ProbeUnzip.h)
//   telvane-probe zip DIR ARCHIVE                a new archive of the folder (bench/ProbeZip.h)
#include "bench/Probe.h"
#include "bench/ProbeRender.h"
#include "bench/ProbeTemplate.h"
#include "bench/ProbeUnzip.h"
#include "bench/ProbeZip.h"
#include "commands/OpenLog.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

const char* FormatName(LogFormat f) {
  switch (f) {
    case LogFormat::Logger: return "logger";
    case LogFormat::LoggerOld: return "logger-old";
    case LogFormat::User: return "user";
    case LogFormat::Dealer: return "dealer";
    case LogFormat::Unknown: break;
  }
  return "unknown";
}

int Usage() {
  std::fprintf(stderr,
               "usage: telvane-probe import FILE\n"
               "       telvane-probe render FILE OUT.png [WIDTH HEIGHT]\n"
               "       telvane-probe template FILE [OUT]\n"
               "       telvane-probe unzip ARCHIVE DEST\n"
               "       telvane-probe zip DIR ARCHIVE\n");
  return 1;
}

double MsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Reads and imports FILE as "Open" does. Returns 0, or the exit status after
// reporting on stderr; *format gets the detected format.
int Import(const char* path, LogFormat* format, double* importMs) {
  FolderItem file(path);
  const auto t0 = std::chrono::steady_clock::now();
  const OpenedLogFile opened = OpenLogFile(file);
  *importMs = MsSince(t0);
  *format = opened.Format;
  if (!opened.Readable) {
    std::fprintf(stderr, "telvane-probe: cannot read %s\n", path);
    return 1;
  }
  // What the program would tell the user: a log refused (too large) or cut.
  if (!opened.Message.empty()) std::fprintf(stderr, "telvane-probe: %s: %s\n", path, opened.Message.c_str());
  if (*format == LogFormat::Unknown && !opened.Message.empty()) return 2;
  if (*format == LogFormat::Unknown) {
    std::fprintf(stderr, "telvane-probe: %s: this log cannot be processed (unknown format)\n", path);
    return 2;
  }
  return 0;
}

const File* ImportedLog() { return Globe::Files.Ubound() >= 1 ? Globe::Files(Globe::Files.Ubound()).get() : nullptr; }

int RunImport(const char* path) {
  LogFormat format;
  double ms = 0;
  if (int status = Import(path, &format, &ms)) return status;
  std::string out = std::string("format\t") + FormatName(format) + "\n" + probe::DescribeLog(ImportedLog());
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunRender(int argc, char** argv) {
  Int32 width = 970, height = 426;
  if (argc == 6) {
    width = std::atoi(argv[4]);
    height = std::atoi(argv[5]);
    if (width <= 0 || height <= 0) return Usage();
  }
  LogFormat format;
  double importMs = 0;
  if (int status = Import(argv[2], &format, &importMs)) return status;
  Int64 samples = 0;
  if (const File* log = ImportedLog())
    for (Int64 i = 1; i <= log->Items.Ubound(); ++i) samples += log->Items(i)->Vals.Count();
  const auto t0 = std::chrono::steady_clock::now();
  String error;
  const bool ok = probe::RenderOpenedLog(argv[3], width, height, &error);
  const double drawMs = MsSince(t0);
  std::fprintf(stderr, "import ms\t%.1f\ndraw ms\t%.1f\nsamples\t%lld\n", importMs, drawMs,
               static_cast<long long>(samples));
  if (!ok) {
    std::fprintf(stderr, "telvane-probe: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[1]) == "import") return RunImport(argv[2]);
    if ((argc == 4 || argc == 6) && std::string(argv[1]) == "render")
      return probe::WithGui(argv[0], [&] { return RunRender(argc, argv); });
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "template")
      return probe::RunTemplate(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc == 4 && std::string(argv[1]) == "unzip") return probe::RunUnzip(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "zip") return probe::RunZip(argv[2], argv[3]);
    return Usage();
  } catch (const std::exception& e) {
    // The program's run-time exceptions, which its event dispatch would report.
    std::fprintf(stderr, "telvane-probe: %s\n", e.what());
    return 1;
  }
}
