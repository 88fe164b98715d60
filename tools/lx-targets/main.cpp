// lx-targets: the translator's targets of a program form, found by hand instead of by a form
// designer, and a demonstration of the form translated.
//
//   lx-targets FORM [--write]            detect the targets of FORM and print them (with --write
//                                        they become the default targets in Targets.txt)
//   lx-targets --demo FORM --shots DIR   translate FORM into two toy languages and back, saving
//                                        a picture of each step in DIR (for a form without a
//                                        window, a report's, a list of its captions)
//   lx-targets --list                    the forms it knows
//
// The detection follows the per-machine registry values "Detect" (0 never, 1 ask first,
// 2 detect; 2 when missing) and "RootDir" (the folder of "Targets.txt"; "." when missing) under
// the key named below.
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "DataModule.h"
#include "LxDictionaries.h"
#include "LxTargetDetection.h"
#include "LxTextDictionary.h"
#include "LxTranslator.h"
#include "ProgramState.h"
#include "ProgressBox.h"
#include "Registry.h"
#include "Schema.h"
#include "WindowSystem.h"
#include "admin/PasswordDlg.h"
#include "datasets/DetailsForm.h"
#include "datasets/ListDataForm.h"
#include "datasets/MoveFilesForm.h"
#include "datasets/OpenDataForm.h"
#include "datasets/OpenDataSource.h"
#include "plots/GraphOptsForm.h"
#include "reports/StatsReport.h"
#include "window/AboutBox.h"

namespace {

constexpr const char* kDesignerKey = "\\Software\\Sarnix\\Translator\\5.1\\Forms";

struct Settings {
  int detect = 2;
  std::string rootDir = ".";
};

// Without the key both defaults stand. An empty "Detect" counts as missing and gives 2, but text
// that does not start with a number becomes 0 through atoi, which means never detect.
Settings ReadSettings() {
  Settings s;
  TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(kDesignerKey)) return s;
  try {
    if (registry.ValueExists("Detect")) {
      const std::string text = registry.ReadString("Detect");
      s.detect = text.empty() ? 2 : std::atoi(text.c_str());
    }
    if (registry.ValueExists("RootDir") && !registry.ReadString("RootDir").empty())
      s.rootDir = registry.ReadString("RootDir");
  } catch (const std::exception& e) {
    std::cerr << "lx-targets: the registry values are not texts (" << e.what() << "); the defaults are used\n";
  }
  return s;
}

// What the forms need around them: a database in a folder of its own, an open-data source.
class FormWorld {
public:
  FormWorld() {
    // The process id in the name keeps two runs at the same time out of each other's database.
    folder_ = std::filesystem::temp_directory_path() / ("lx-targets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // The trailing slash is needed because the database file name is appended to SharedFolder as
    // it is. The folder, this global and the database file are all in place before the data module
    // is made.
    SharedFolder = folder_.string() + "/";
    CreateDatabaseFile(SharedFolder + kDatabaseFileName);
    module_ = std::make_unique<TData_Module>();
  }
  // The order matters: the stats, wizard and details forms were given the data module, so they go
  // before it, and the module goes before the folder with its database. The error code keeps a
  // failed removal from throwing out of the destructor.
  ~FormWorld() {
    forms_.clear();
    module_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The names --list prints. They must match the branches of Make by hand, since nothing ties the
  // two together: a name added here alone is listed and then refused.
  static const std::vector<std::string>& Names() {
    static const std::vector<std::string> names{"about",     "password", "stats", "wizard", "progress",
                                                "graphopts", "opendata", "list",  "details"};
    return names;
  }

  // Makes the named form and keeps ownership of it. The returned pointer is valid as long as this
  // object lives, and is null for an unknown name.
  TComponent* Make(const std::string& name) {
    // These callbacks give the list forms no rows and no preselected items, so their captions can
    // be examined without measured data.
    auto noRows = [](const std::string&, const std::vector<int>&) { return std::vector<DataSetListRow>{}; };
    auto noChoice = [](const std::string&) { return std::vector<int>{}; };
    std::unique_ptr<TComponent> form;
    if (name == "about") {
      auto about = std::make_unique<TAboutBox>(0);
      about->ShowInfo("Sarnix Vuzi Pro", "");
      about->hide();
      form = std::move(about);
    } else if (name == "password") {
      form = std::make_unique<TPasswordDlg>();
    } else if (name == "stats") {
      form = std::make_unique<TStats_Report>(nullptr, *module_);
    } else if (name == "wizard") {
      form = std::make_unique<Tmove_files_frm>(DataManagementParts{module_.get()}, noRows, noChoice, false);
    } else if (name == "progress") {
      auto box = std::make_unique<TSplashScreenForm>(nullptr);
      box->Label1->setText("Please wait...");
      form = std::move(box);
    } else if (name == "graphopts") {
      form = std::make_unique<Tfrm_GraphOpts>();
    } else if (name == "opendata") {
      // The source is a member and not a local because the form receives it by reference and lives
      // on after this call.
      source_ = std::make_unique<TOpenDataSource>(module_->SX_Connect, products_, batches_, samples_);
      form = std::make_unique<Topen_data_frm>(*source_);
    } else if (name == "list") {
      form = std::make_unique<Tlist_data_frm>(noRows, noChoice);
    } else if (name == "details") {
      form = std::make_unique<Tfrm_Details>(*module_);
    } else {
      return nullptr;
    }
    forms_.push_back(std::move(form));
    return forms_.back().get();
  }

private:
  std::filesystem::path folder_;
  std::unique_ptr<TData_Module> module_;
  TDbQuery products_{"Qry_ProdNames"}, batches_{"Qry_BatchNos"}, samples_{"Qry_SampleNos"};
  std::unique_ptr<TOpenDataSource> source_;
  std::vector<std::unique_ptr<TComponent>> forms_;
};

// Writes one target as mask,property, with a star for an empty part and a leading minus for an
// exclusion. An exclusion with mask "TEdit" and no property name gives "-TEdit,*".
std::string EntryText(const TLxTargetProperty& e) {
  return std::string(e.Kind == lxtkExclude ? "-" : "") + (e.Mask.empty() ? "*" : e.Mask) + "," +
         (e.PropertyName.empty() ? "*" : e.PropertyName);
}

int Detect(const std::string& name, bool write) {
  FormWorld world;
  TComponent* form = world.Make(name);
  if (!form) {
    std::cerr << "lx-targets: no form \"" << name << "\"; --list names them\n";
    return 2;
  }
  const Settings settings = ReadSettings();
  TLxTargetProperties defaults;
  std::vector<std::string> problems;
  // Problems in the defaults file are printed as warnings and the detection goes on with whatever
  // was loaded.
  LoadDefaultTargets(settings.rootDir, defaults, problems);
  for (const std::string& p : problems) std::cerr << "lx-targets: " << p << '\n';

  auto* detecting = new TLxTranslator(form);  // a new translator, as dropped on the form
  // The callback answers the question of mode 1. End of input, an empty line and anything not
  // starting with y or Y all mean no, so a run with its input closed does not hang.
  DetectNewTranslatorTargets(*detecting, settings.detect, defaults, [](const std::string& question) {
    std::cout << question << " [y/N] " << std::flush;
    std::string answer;
    return std::getline(std::cin, answer) && !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
  });
  std::cout << "form " << name << " (" << form->Name() << "), Detect " << settings.detect << ", RootDir "
            << settings.rootDir << "\ndetected targets:\n";
  for (int i = 0; i < detecting->Targets().Count(); ++i)
    std::cout << "  " << EntryText(detecting->Targets().Items(i)) << '\n';
  // A form may carry a translator of its own. The pointer comparison keeps the new one from being
  // listed a second time when the search finds that one.
  if (const TLxTranslator* carried = FindFormTranslator(*form); carried && carried != detecting) {
    std::cout << "targets of the form's translator (" << carried->DictionaryName() << "):\n";
    for (int i = 0; i < carried->Targets().Count(); ++i)
      std::cout << "  " << EntryText(carried->Targets().Items(i)) << '\n';
  }
  // What is saved is the detected list, not the list of the form's own translator, and it goes to
  // the folder the defaults were read from.
  if (write) {
    WriteTargetsFile(settings.rootDir, detecting->Targets());
    std::cout << "written: " << settings.rootDir << "/Targets.txt\n";
  }
  return 0;
}

// The in-memory dictionary of the demonstration: every text it is asked for gets two toy
// translations, capitals and words in reverse order (the second a right-to-left language).
class TToyDictionary : public TLxTextDictionary {
public:
  // The order of these lines sets the language indexes: 0 English, 1 Capitals, 2 Reversed. Demo
  // selects by these numbers and Lookup adds its translations in the same order, so the three
  // places must change together.
  TToyDictionary() {
    LoadFromText(
        "language\t9\t1\t1\t1252\tEnglish\tEnglish\n"
        "language\t7\t1\t1\t1252\tCapitals\tCapitals\n"
        "language\t13\t1\t1\t1255\tReversed\tReversed\n",
        "toy languages");
  }
  // Fills the dictionary on demand: a text that is not found is added with both translations and
  // looked up again, so the base class picks the one for the active language. "Open data file"
  // becomes "OPEN DATA FILE" or "file data Open".
  bool Lookup(const std::string& text, const std::string& scope, const std::string& context,
              std::string& translation) override {
    // Requests with a scope or a context get no toy entry; the base class alone answers them.
    if (!scope.empty() || !context.empty()) return TLxTextDictionary::Lookup(text, scope, context, translation);
    if (TLxTextDictionary::Lookup(text, "", "", translation)) return true;
    // Index 0 is the native language: reporting no translation adds no entry for the text.
    if (ActiveLanguageIndex() == 0) return false;
    AddText(text, {Capitals(text), Reversed(text)});
    return TLxTextDictionary::Lookup(text, "", "", translation);
  }

private:
  static std::string Capitals(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }
  static std::string Reversed(const std::string& text) {
    // Splitting at single spaces keeps runs of spaces, since the empty words between them are
    // joined again. A line break does not separate words.
    QStringList words = QString::fromStdString(text).split(' ');
    std::reverse(words.begin(), words.end());
    return words.join(' ').toStdString();
  }
};

int Demo(const std::string& name, const std::string& shots) {
  FormWorld world;
  TComponent* form = world.Make(name);
  if (!form) {
    std::cerr << "lx-targets: no form \"" << name << "\"; --list names them\n";
    return 2;
  }
  // Null for a form that is no widget, such as a report; this decides between pictures and caption
  // lists below.
  auto* window = dynamic_cast<QWidget*>(form);
  TLxTranslator* translator = FindFormTranslator(*form);
  if (!translator) {
    std::cerr << "lx-targets: the form \"" << name << "\" has no translator; nothing to show\n";
    return 2;
  }
  std::filesystem::create_directories(shots);
  int number = 0;
  // A window is pictured; a form without one (a report's) has its captions listed instead.
  auto shoot = [&](const std::string& stage) {
    // The running number comes first so that the files sort in the order of the steps, as in
    // 1-about-native.png.
    const std::string base = shots + "/" + std::to_string(++number) + "-" + name + "-" + stage;
    if (window) {
      // Pending layout and paint events are handled first, so that the picture shows the form
      // after the latest change of language.
      QApplication::processEvents();
      const std::string file = base + ".png";
      const bool saved = window->grab().save(QString::fromStdString(file));
      std::cout << (saved ? "picture: " : "picture not saved: ") << file << " ("
                << window->windowTitle().toStdString() << ")\n";
      return;
    }
    const std::string file = base + ".txt";
    std::ofstream out(file);
    for (int i = 0; i < form->ComponentCount(); ++i) {
      TComponent* c = form->Components(i);
      const TPropInfo* caption = c ? c->ClassInfo().FindProperty("Caption") : nullptr;
      // Components without a readable text property named Caption are passed over, and empty
      // captions are left out below.
      if (!caption || caption->Kind != tkString || !caption->HasGetter()) continue;
      const std::string text = caption->GetString(*c);
      if (!text.empty()) out << c->Name() << "\t" << text << "\n";
    }
    // Closing before the test flushes the buffer, so a write that fails only then is reported too.
    // A file that could not be opened also ends as not saved.
    out.close();
    std::cout << (out ? "captions: " : "captions not saved: ") << file << '\n';
  };
  if (window) window->show();
  shoot("native");

  TToyDictionary dictionary;
  dictionary.SetDictionaryName("Dictionary1");
  dictionary.SetCheckLevel(lxclNone);
  dictionary.SetOptions(kLxAllDictionaryOptions & ~LxOption(lxdoUpdateLocaleVariables));
  // The first language is chosen before the translator handles the form and the second afterwards,
  // so the pictures cover both a first translation and a switch on a form already translated.
  dictionary.SetLanguage(1);
  translator->FormLoaded();
  shoot("capitals");
  dictionary.SetLanguage(2);
  shoot("reversed-right-to-left");
  // The last picture should match the first: it shows whether the native texts and the reading
  // direction come back after two languages.
  translator->RestoreNative();
  shoot("native-again");
  if (window) window->hide();
  return 0;
}

void Usage() {
  std::cerr << "usage: lx-targets FORM [--write]\n"
               "       lx-targets --demo FORM --shots DIR\n"
               "       lx-targets --list\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string demo, shots, formName;
  bool write = false, list = false;
  // An option that needs a value but stands last fails its own test and, as it starts with a dash,
  // reaches the usage branch. So does a second form name.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--demo" && i + 1 < args.size())
      demo = args[++i];
    else if (args[i] == "--shots" && i + 1 < args.size())
      shots = args[++i];
    else if (args[i] == "--write")
      write = true;
    else if (args[i] == "--list")
      list = true;
    else if (!args[i].empty() && args[i][0] != '-' && formName.empty())
      formName = args[i];
    else {
      Usage();
      return 2;
    }
  }
  // Answered before the application object exists, so listing needs no display.
  if (list) {
    for (const std::string& n : FormWorld::Names()) std::cout << n << '\n';
    return 0;
  }
  // The two sides are equal when both a demo and a plain form name are given, or neither; exactly
  // one is required. A demo also needs its picture folder.
  if (demo.empty() == formName.empty() || (!demo.empty() && shots.empty())) {
    Usage();
    return 2;
  }
  // Qt reads the platform when the application object is constructed, so this must come before it.
  // With no display and no explicit choice, the offscreen platform lets the tool run on a machine
  // without a screen.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  PreferX11WindowSystem();
  TApplication application(argc, argv);
  StartLxTranslatorModule();
  // A failure thrown as an exception, such as a folder that cannot be created, ends with code 1.
  // Code 2 stands for wrong arguments, an unknown form or a form without a translator.
  try {
    return demo.empty() ? Detect(formName, write) : Demo(demo, shots);
  } catch (const std::exception& e) {
    std::cerr << "lx-targets: " << e.what() << '\n';
    return 1;
  }
}
