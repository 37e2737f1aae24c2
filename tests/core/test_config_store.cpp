// The config store file: its cipher texts, the reading and writing rules and
// the file format. Known cipher texts come from the openssl command line with
// the store's texts for store id "906723312" and model "iPhone8,1":
//
//   s1() { printf '%s' "$1" | sha1sum | cut -c1-40; }
//   IV=$(s1 'iPhone8,1' | cut -c1-15)                                  # 77ffffcef1c7e0c
//   PW="$(s1 '906723312iPhone8,1' | cut -c1-15)$(s1 'iPhone8,1906723312' | cut -c1-15)"
//   KEY=$(printf '%s' "$PW" | openssl dgst -sha256 -r | cut -c1-64)
//   printf '%s' "$VALUE" | openssl enc -aes-256-cbc -K "$KEY" -iv "$(printf '%s' "$IV" | xxd -p)00" -a -A
//
// The fixture file below was then written by python3's plistlib
// (plistlib.dumps(root, fmt=plistlib.FMT_XML)) from those texts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "core/ConfigStore.h"
#include "core/MyRequest.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "tests/common/ScreenTest.h"

namespace {

// These are the store id and model the header's commands used, so the fixture's cipher texts
// decipher only with both.
const QString kStoreId = QStringLiteral("906723312");
const QString kModel = QStringLiteral("iPhone8,1");

// A configDic of four base64 cipher texts. ReadsAFileWrittenElsewhere compares these exact bytes,
// tabs and all, with the file after a read.
const char kFixture[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>configDic</key>
	<dict>
		<key>isGesture</key>
		<string>dYpliOYKvWbJ7F3D1WjwtQ==</string>
		<key>isLogin</key>
		<string>c37K73GF7RuWldAfLPwrFA==</string>
		<key>realname</key>
		<string>Bfz+2fhEu+xxZElo3+gfpQ==</string>
		<key>username</key>
		<string>ffqBJMzf7M0c9nlOKhAkhA==</string>
	</dict>
</dict>
</plist>
)";

// The fixture's deciphered content.
QVariantMap fixtureValues() {
  return {{QStringLiteral("isGesture"), QStringLiteral("0")},
          {QStringLiteral("isLogin"), QStringLiteral("1")},
          {QStringLiteral("realname"), QStringLiteral("张三")},
          {QStringLiteral("username"), QStringLiteral("13800138000")}};
}

// A property list in XML with the given body inside <plist>.
QByteArray plistXml(const QByteArray& body) {
  // The body goes in unescaped. For example, plistXml("<array/>") gives a plist whose root is an
  // empty array.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         body + "\n</plist>\n";
}

// A small independent reader of XML property lists: a dictionary becomes a
// QVariantMap, a string a QString, anything else the text "<element>".
QVariant readNode(QXmlStreamReader& xml) {
  // The reader must be on a start element: the root under <plist>, or a value inside a dict.
  const QString name = xml.name().toString();
  if (name == QLatin1String("dict")) {
    QVariantMap map;
    // key keeps the last <key> text, and each other element goes under it. A repeated key keeps
    // the later value, because insert replaces.
    QString key;
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("key")) {
        key = xml.readElementText();
      } else {
        map.insert(key, readNode(xml));
      }
    }
    return map;
  }
  if (name == QLatin1String("string")) return xml.readElementText();
  // Skipping moves the reader past the element. For example, <integer>1</integer> reads as the
  // text "<integer>".
  xml.skipCurrentElement();
  return QStringLiteral("<%1>").arg(name);
}

// The root of an XML property list file, or an invalid QVariant when the file
// is not one.
QVariant readXmlPlist(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  // The first element must be <plist>. Its first child becomes the root.
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist")) return {};
  if (!xml.readNextStartElement()) return {};
  QVariant root = readNode(xml);
  // Truncated XML sets the error here, giving an invalid QVariant whose toMap() is empty.
  if (xml.hasError()) return {};
  return root;
}

void writeFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  // These asserts stop only this helper, not the calling test.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(data), data.size());
}

// Collects the messages Qt logs while it lives.
class MessageCatcher {
 public:
  // The lines are static and cleared here, so only one catcher should live at a time. The previous
  // handler is restored on destruction.
  MessageCatcher() {
    s_lines.clear();
    m_previous = qInstallMessageHandler(&MessageCatcher::handle);
  }
  ~MessageCatcher() { qInstallMessageHandler(m_previous); }
  QStringList lines() const { return s_lines; }

 private:
  // Type and context are ignored, so messages of every level are recorded.
  static void handle(QtMsgType, const QMessageLogContext&, const QString& msg) { s_lines << msg; }
  static inline QStringList s_lines;
  QtMessageHandler m_previous = nullptr;
};

class ConfigStoreTest : public ::testing::Test {
 protected:
  // Each test gets a new temporary folder, removed with everything in it when the fixture is
  // destroyed.
  void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
  QString path() const { return m_dir.filePath(QStringLiteral("AppConfig.plist")); }
  // Each call builds a new ConfigStore on the same path, so every read goes back to the file with
  // no shared state in memory.
  ConfigStore store(const QString& storeId = kStoreId, const QString& model = kModel) const {
    return ConfigStore(path(), storeId, model);
  }
  // The configDic as stored on disk, still holding cipher texts.
  QVariantMap fileConfigDic() const { return readXmlPlist(path()).toMap().value(QStringLiteral("configDic")).toMap(); }
  QTemporaryDir m_dir;
};

TEST_F(ConfigStoreTest, CipherTextsFromStoreIdAndModel) {
  EXPECT_EQ(ConfigStore::cipherIVText(kModel), QStringLiteral("77ffffcef1c7e0c"));
  // Two 15-character pieces give the 30-character password text.
  EXPECT_EQ(ConfigStore::cipherPasswordText(kStoreId, kModel), QStringLiteral("03d2e16b772f136543cd1d5193b259"));
  const ConfigStore s = store();
  // Enciphering "1" gives the same text as the fixture's isLogin.
  EXPECT_EQ(s.AESCryptcode(QStringLiteral("1")), QStringLiteral("c37K73GF7RuWldAfLPwrFA=="));
  EXPECT_EQ(s.AESCryptcode(QStringLiteral("42")), QStringLiteral("5tFTNiqo3MlM1sd1dr+Mpw=="));
  EXPECT_EQ(s.AESDCryptcode(QStringLiteral("Bfz+2fhEu+xxZElo3+gfpQ==")), QStringLiteral("张三"));
  // Base64 missing its padding yields no value, rather than a partial text.
  EXPECT_EQ(s.AESDCryptcode(QStringLiteral("Bfz+2fhEu+xxZElo3+gfpQ")), std::nullopt);
}

TEST_F(ConfigStoreTest, StandardStoreUsesTheSettings) {
  const ConfigStore s = ConfigStore::standard();
  EXPECT_EQ(s.filePath(), lumo::paths::documents() + QStringLiteral("/AppConfig.plist"));
  EXPECT_EQ(s.storeId(), lumo::Settings::instance().appStoreId());
  EXPECT_EQ(s.modelName(), lumo::Settings::instance().deviceModel());
}

TEST_F(ConfigStoreTest, FirstReadWithoutFileCreatesAnEmptyStore) {
  ASSERT_FALSE(QFile::exists(path()));
  // The first read creates the file.
  EXPECT_TRUE(store().getConfigDic().isEmpty());
  ASSERT_TRUE(QFile::exists(path()));
  const QVariantMap root = readXmlPlist(path()).toMap();
  EXPECT_EQ(root.keys(), QStringList{QStringLiteral("configDic")});
  EXPECT_EQ(root.value(QStringLiteral("configDic")), QVariant(QVariantMap()));
}

TEST_F(ConfigStoreTest, UnreadableFilesAreReplacedByAnEmptyStore) {
  struct Case {
    const char* name;
    QByteArray content;
  };
  // Cutting the fixture at 300 bytes leaves unclosed XML. The array case is a valid plist whose
  // root is not a dict.
  const std::vector<Case> cases = {
      {"empty_file", QByteArray()},
      {"not_a_plist", QByteArray("isLogin=1\n")},
      {"truncated_xml", QByteArray(kFixture).left(300)},
      {"array_root", plistXml("<array><string>c37K73GF7RuWldAfLPwrFA==</string></array>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path(), c.content);
    // Each unreadable file reads as empty and is rewritten with an empty configDic as its only
    // root key.
    EXPECT_TRUE(store().getConfigDic().isEmpty());
    const QVariantMap root = readXmlPlist(path()).toMap();
    EXPECT_EQ(root.keys(), QStringList{QStringLiteral("configDic")});
    EXPECT_TRUE(fileConfigDic().isEmpty());
  }
}

TEST_F(ConfigStoreTest, RootWithoutConfigDicGetsAnEmptyOneAndKeepsItsOtherKeys) {
  // One case has no configDic at all, the other has a configDic that is a string instead of a
  // dict.
  for (const QByteArray& inner : {QByteArray(), QByteArray("<key>configDic</key><string>x</string>")}) {
    SCOPED_TRACE(inner.constData());
    writeFile(path(), plistXml("<dict><key>GuideVersion</key><string>1.0</string>" + inner + "</dict>"));
    EXPECT_TRUE(store().getConfigDic().isEmpty());
    const QVariantMap root = readXmlPlist(path()).toMap();
    // Keys other than configDic survive the rewrite.
    EXPECT_EQ(root.value(QStringLiteral("GuideVersion")), QStringLiteral("1.0"));
    EXPECT_EQ(root.value(QStringLiteral("configDic")), QVariant(QVariantMap()));
  }
}

TEST_F(ConfigStoreTest, ReadsAFileWrittenElsewhere) {
  writeFile(path(), kFixture);
  EXPECT_EQ(store().getConfigDic(), fixtureValues());
  // Reading changes nothing on disk.
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A readable file is not rewritten by a read: its bytes stay identical.
  EXPECT_EQ(file.readAll(), QByteArray(kFixture));
}

TEST_F(ConfigStoreTest, OneBadValueEmptiesTheWholeStore) {
  struct Case {
    const char* name;
    QByteArray node;
  };
  // The cases are a text that is not base64, a base64 text that fails to decipher, and an integer
  // node in place of a string.
  const std::vector<Case> cases = {
      {"not_base64", "<string>not base64!</string>"},
      {"wrong_padding", "<string>dxwN49T78bkaVFTeCA0t/w==</string>"},
      {"not_a_string", "<integer>1</integer>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray xml(kFixture);
    // The broken entry sits among three good ones, which are lost with it.
    xml.replace("<key>realname</key>", "<key>broken</key>" + c.node + "<key>realname</key>");
    writeFile(path(), xml);
    EXPECT_TRUE(store().getConfigDic().isEmpty());
    EXPECT_EQ(readXmlPlist(path()).toMap().value(QStringLiteral("configDic")), QVariant(QVariantMap()));
    // The emptying reached the disk, so a second read finds nothing either.
    EXPECT_TRUE(store().getConfigDic().isEmpty());
  }
}

TEST_F(ConfigStoreTest, AnotherModelOrStoreIdEmptiesTheStore) {
  struct Case {
    const char* name;
    QString storeId;
    QString model;
  };
  const std::vector<Case> cases = {
      {"another_model", kStoreId, QStringLiteral("iPhone9,1")},
      {"another_store_id", QStringLiteral("906723313"), kModel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path(), kFixture);
    // Another model or store id yields another key and IV, so every text fails to decipher and the
    // file is emptied.
    EXPECT_TRUE(store(c.storeId, c.model).getConfigDic().isEmpty());
    // The file itself has been emptied: the original device reads nothing now.
    EXPECT_TRUE(store().getConfigDic().isEmpty());
    EXPECT_TRUE(fileConfigDic().isEmpty());
  }
}

TEST_F(ConfigStoreTest, ValuesAreWrittenAsTexts) {
  struct Case {
    const char* name;
    QVariant value;
    QString text;
  };
  const std::vector<Case> cases = {
      {"yes", QVariant(true), QStringLiteral("1")},
      {"no", QVariant(false), QStringLiteral("0")},
      {"int", QVariant(42), QStringLiteral("42")},
      {"negative", QVariant(-7), QStringLiteral("-7")},
      {"long_long", QVariant(qlonglong(1234567890123)), QStringLiteral("1234567890123")},
      {"unsigned", QVariant(quint64(18446744073709551615ULL)), QStringLiteral("18446744073709551615")},
      {"double", QVariant(3.5), QStringLiteral("3.5")},
      {"double_shortest", QVariant(0.1), QStringLiteral("0.1")},
      {"text", QVariant(QStringLiteral("张三")), QStringLiteral("张三")},
      {"empty_text", QVariant(QString()), QString()},
  };
  QVariantMap dic;
  // All cases are saved under their names in one dictionary, with a single save.
  for (const auto& c : cases) dic.insert(QString::fromLatin1(c.name), c.value);
  store().saveConfigDic(dic);
  const QVariantMap read = store().getConfigDic();
  ASSERT_EQ(read.size(), static_cast<qsizetype>(cases.size()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QVariant v = read.value(QString::fromLatin1(c.name));
    // Every value reads back as a QString, whatever its type was when saved.
    EXPECT_EQ(v.typeId(), QMetaType::QString);
    EXPECT_EQ(v.toString(), c.text);
  }
}

TEST_F(ConfigStoreTest, NullValuesAreLeftOut) {
  QVariantMap dic{{QStringLiteral("username"), QStringLiteral("13800138000")},
                  {QStringLiteral("headimage"), QVariant()},
                  {QStringLiteral("realname"), QVariant::fromValue(nullptr)}};
  const QVariantMap before = dic;
  store().saveConfigDic(dic);
  // The caller's dictionary is not changed by the save.
  EXPECT_EQ(dic, before);
  EXPECT_EQ(fileConfigDic().keys(), QStringList{QStringLiteral("username")});
  EXPECT_EQ(store().getConfigDic(), (QVariantMap{{QStringLiteral("username"), QStringLiteral("13800138000")}}));
}

TEST_F(ConfigStoreTest, SaveRewritesTheWholeStore) {
  store().saveConfigDic(fixtureValues());
  QVariantMap dic = store().getConfigDic();
  EXPECT_EQ(dic, fixtureValues());
  dic.remove(QStringLiteral("realname"));
  dic.insert(QStringLiteral("isLogin"), false);
  // The save replaces the whole configDic, so the removed realname stays gone rather than being
  // merged back.
  store().saveConfigDic(dic);
  QVariantMap expected = fixtureValues();
  expected.remove(QStringLiteral("realname"));
  expected.insert(QStringLiteral("isLogin"), QStringLiteral("0"));
  EXPECT_EQ(store().getConfigDic(), expected);
}

TEST_F(ConfigStoreTest, SameValueGivesTheSameText) {
  const QVariantMap dic{{QStringLiteral("isLogin"), true}};
  store().saveConfigDic(dic);
  const QVariantMap first = fileConfigDic();
  // A fixed key and IV make the cipher text for a value the same on every save.
  store().saveConfigDic(dic);
  EXPECT_EQ(fileConfigDic(), first);
  // ... and it is the independently computed text of "1".
  EXPECT_EQ(first.value(QStringLiteral("isLogin")), QStringLiteral("c37K73GF7RuWldAfLPwrFA=="));
  EXPECT_EQ(store().getConfigDic().value(QStringLiteral("isLogin")), QStringLiteral("1"));
}

TEST_F(ConfigStoreTest, WrittenFileIsAnOwnerOnlyXmlPlistOfBase64Texts) {
  store().saveConfigDic(fixtureValues());
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  EXPECT_TRUE(data.startsWith("<?xml")) << data.left(40).constData();
  EXPECT_TRUE(data.contains("<plist version=\"1.0\">"));

  const QVariantMap root = readXmlPlist(path()).toMap();
  EXPECT_EQ(root.keys(), QStringList{QStringLiteral("configDic")});
  const QVariantMap dic = root.value(QStringLiteral("configDic")).toMap();
  EXPECT_EQ(dic.keys(), fixtureValues().keys());
  for (auto it = dic.cbegin(); it != dic.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    ASSERT_EQ(it.value().typeId(), QMetaType::QString);  // a <string>, not another node
    QByteArray bytes;
    EXPECT_TRUE(lumo::base64Decode(it.value().toString(), &bytes));
    // Deciphered text lengths are whole AES blocks, a multiple of 16 bytes.
    EXPECT_EQ(bytes.size() % 16, 0);
  }
  // Same content as the fixture made with the openssl command line.
  const QString fixturePath = m_dir.filePath(QStringLiteral("fixture.plist"));
  writeFile(fixturePath, kFixture);
  // The root equals the fixture's root, cipher texts included.
  EXPECT_EQ(root, readXmlPlist(fixturePath));

  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ConfigStoreTest, RewriteMakesAWiderFileOwnerOnly) {
  writeFile(path(), kFixture);
  // Mode 0644 before the save, so the save itself must narrow it to 0600.
  ASSERT_TRUE(QFile::setPermissions(
      path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  store().saveConfigDic(fixtureValues());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(ConfigStoreTest, FailedWriteOnlyLogs) {
  // A folder where the file should be: nothing can be written there.
  ASSERT_TRUE(QDir().mkpath(path()));
  MessageCatcher catcher;
  lumo::clearSystemLog();
  store().saveConfigDic(fixtureValues());
  // The failure logs exactly one line, and the same line reaches the system log.
  EXPECT_EQ(catcher.lines(), QStringList{QStringLiteral("数据库保存失败")});
  EXPECT_EQ(lumo::systemLogLines(), QStringList{QStringLiteral("数据库保存失败")});
  EXPECT_TRUE(QFileInfo(path()).isDir());
  // The folder is left in place, and a read of it gives an empty store.
  EXPECT_TRUE(store().getConfigDic().isEmpty());
}

TEST_F(ConfigStoreTest, ValuesNeverReachTheLog) {
  MessageCatcher catcher;
  store().saveConfigDic(fixtureValues());
  store().getConfigDic();
  // Swapping one cipher text for "bad" makes the next read fail and empty the store, which must
  // log nothing either.
  writeFile(path(), QByteArray(kFixture).replace("dYpliOYKvWbJ7F3D1WjwtQ==", "bad"));
  store().getConfigDic();
  EXPECT_TRUE(catcher.lines().isEmpty()) << catcher.lines().join('\n').toStdString();
}

}  // namespace

// With the shipped settings file and no overrides, a launch keeps a store
// written for the default store id and model, and requests carry the model.
class ShippedSettingsTest : public ScreenTest {};

TEST_F(ShippedSettingsTest, LaunchKeepsTheDefaultModelsStoreAndRequestsSendTheModel) {
  // The test is valid only with no environment overrides for settings, model or store id.
  ASSERT_TRUE(qEnvironmentVariableIsEmpty("LUMO_SETTINGS"));
  ASSERT_TRUE(qEnvironmentVariableIsEmpty("LUMO_DEVICE_MODEL"));
  ASSERT_TRUE(qEnvironmentVariableIsEmpty("LUMO_APP_STORE_ID"));
  // The fixture is written where the standard store reads, for the shipped store id and model.
  writeFile(ConfigStore::standard().filePath(), kFixture);
  // The shared config is reset so launch reads the file anew.
  GloablConfig::resetShared();
  launch();
  EXPECT_EQ(store(), fixtureValues());

  server().answerJson("Probe", R"({"result":0})");
  MyRequest r(MyRequest::interfaceUrl("Probe"));
  r.startAsynchronous();
  ASSERT_TRUE(waitForRequests("Probe"));
  // The request's pm field carries the model.
  EXPECT_EQ(lastField("Probe", "pm"), kModel);
}
