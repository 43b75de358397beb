// The desktop entry and the AppStream metainfo speak every language the
// project does: each text a menu or a software centre shows has its
// translation in each, none is left in English, and no other language is
// named. Whether the files are valid as a whole, translations included, is
// for the desktop's own validators (desktop_entry_validates,
// metainfo_validates).

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>
#include <string>
#include <vector>

namespace {

const QString kDesktopEntry = QStringLiteral(DROVANE_DESKTOP_ENTRY);
const QString kMetainfo = QStringLiteral(DROVANE_METAINFO);
// As desktop files name them: pt_BR, zh_CN.
const QStringList kLocales = QStringLiteral(DROVANE_LOCALES).split(u' ');
// Texts that are the same word in that language as in English, reviewed.
const std::map<QString, QStringList> kSameAsEnglish = {{QStringLiteral("fr"), {QStringLiteral("animation")}}};

// True when `translation` is the English text, and not one of the language's
// words that are the same.
bool leftInEnglish(const QString& locale, const QString& translation, const QString& english) {
    const auto same = kSameAsEnglish.find(locale);
    return translation == english && (same == kSameAsEnglish.end() || !same->second.contains(translation));
}

// The entry's texts that a menu shows and searches; its Name is the
// program's own and stays.
const QStringList kEntryTexts = {QStringLiteral("GenericName"), QStringLiteral("Comment"),
                                 QStringLiteral("Keywords")};
// The metainfo's elements that carry text for the reader.
const QStringList kMetainfoTexts = {QStringLiteral("summary"), QStringLiteral("p"), QStringLiteral("li"),
                                    QStringLiteral("caption"), QStringLiteral("keyword")};

// The file's text; a failure when it cannot be read or is not UTF-8.
QString readUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(file.readAll());
    EXPECT_FALSE(decoder.hasError()) << path.toStdString() << " is not UTF-8 throughout";
    return text;
}

// The [Desktop Entry] group's keys, "Comment[de]" and the like included.
std::map<QString, QString> desktopEntry() {
    std::map<QString, QString> entry;
    bool inGroup = false;
    for (const QString& line : readUtf8(kDesktopEntry).split(u'\n')) {
        if (line.startsWith(u'['))
            inGroup = line == QLatin1String("[Desktop Entry]");
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0 && !line.startsWith(u'#'))
            entry[line.left(equals)] = line.mid(equals + 1);
    }
    return entry;
}

// One text of the metainfo: its English element and the translations that
// follow it, by locale.
struct MetainfoText {
    QString element;
    QString where; // the elements it is in
    QString english;
    std::multimap<QString, QString> translations;
};

struct Metainfo {
    std::vector<MetainfoText> texts;
    QStringList problems; // translations with no English element before them, or not XML
};

Metainfo metainfo() {
    Metainfo found;
    QXmlStreamReader xml(readUtf8(kMetainfo));
    QStringList path;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            path.removeLast();
        } else if (xml.isStartElement() && kMetainfoTexts.contains(xml.name())) {
            const QString element = xml.name().toString();
            const QString locale = xml.attributes().value(QLatin1String("xml:lang")).toString();
            const QString where = path.join(u'/');
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            if (locale.isEmpty()) {
                found.texts.push_back({element, where, text, {}});
            } else if (!found.texts.empty() && found.texts.back().element == element &&
                       found.texts.back().where == where) {
                found.texts.back().translations.emplace(locale, text);
            } else {
                found.problems << QStringLiteral("<%1 xml:lang=\"%2\"> in %3 follows no English <%1>: %4")
                                      .arg(element, locale, where, text);
            }
        } else if (xml.isStartElement()) {
            path << xml.name().toString();
        }
    }
    if (xml.hasError())
        found.problems << QStringLiteral("not XML: %1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return found;
}

class Translation : public ::testing::TestWithParam<std::string> {};

TEST_P(Translation, DesktopEntryHasEveryText) {
    const QString locale = QString::fromStdString(GetParam());
    const auto entry = desktopEntry();
    for (const QString& key : kEntryTexts) {
        const auto english = entry.find(key);
        ASSERT_NE(english, entry.end()) << "the desktop entry has no " << key.toStdString();
        const QString localized = key + u'[' + locale + u']';
        const auto translation = entry.find(localized);
        if (translation == entry.end()) {
            ADD_FAILURE() << "the desktop entry has no " << localized.toStdString();
            continue;
        }
        const QString text = translation->second.trimmed();
        EXPECT_FALSE(text.isEmpty()) << localized.toStdString() << " is empty";
        EXPECT_FALSE(leftInEnglish(locale, text, english->second)) << localized.toStdString() << " is English";
        if (key == QLatin1String("Keywords")) {
            // A list: each keyword ends with a semicolon, and none is empty.
            EXPECT_TRUE(text.endsWith(u';')) << localized.toStdString() << "=" << text.toStdString();
            EXPECT_FALSE(text.contains(QLatin1String(";;")) || text.startsWith(u';'))
                << localized.toStdString() << " has an empty keyword: " << text.toStdString();
        }
    }
}

TEST_P(Translation, MetainfoHasEveryText) {
    const QString locale = QString::fromStdString(GetParam());
    const Metainfo found = metainfo();
    ASSERT_FALSE(found.texts.empty()) << kMetainfo.toStdString() << " has no text to translate";
    for (const MetainfoText& text : found.texts) {
        const std::string what = "<" + text.element.toStdString() + "> in " + text.where.toStdString() + " \"" +
                                 text.english.left(60).toStdString() + "\"";
        const auto translations = text.translations.equal_range(locale);
        const auto count = std::distance(translations.first, translations.second);
        if (count != 1) {
            ADD_FAILURE() << what << " has " << count << " translations into " << locale.toStdString();
            continue;
        }
        const QString& translation = translations.first->second;
        EXPECT_FALSE(translation.isEmpty()) << what << ": the " << locale.toStdString() << " one is empty";
        EXPECT_FALSE(leftInEnglish(locale, translation, text.english))
            << what << ": the " << locale.toStdString() << " one is English";
    }
}

std::vector<std::string> locales() {
    std::vector<std::string> names;
    for (const QString& locale : kLocales)
        names.push_back(locale.toStdString());
    return names;
}

// Named as gtest allows: pt_BR, zh_CN.
INSTANTIATE_TEST_SUITE_P(Languages, Translation, ::testing::ValuesIn(locales()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A translation into a language the project does not speak, or under a
// misspelt name (pt-BR, zh), is one no reviewer keeps up to date.
TEST(Translations, NameNoOtherLanguage) {
    for (const auto& [key, value] : desktopEntry()) {
        const qsizetype bracket = key.indexOf(u'[');
        if (bracket < 0)
            continue;
        EXPECT_TRUE(kEntryTexts.contains(key.left(bracket)))
            << "the desktop entry translates " << key.toStdString() << ", which stays as it is";
        EXPECT_TRUE(kLocales.contains(key.mid(bracket + 1).chopped(1)))
            << "the desktop entry has " << key.toStdString() << ", a language not spoken";
    }
    const Metainfo found = metainfo();
    EXPECT_TRUE(found.problems.isEmpty()) << found.problems.join(u'\n').toStdString();
    for (const MetainfoText& text : found.texts)
        for (const auto& [locale, translation] : text.translations)
            EXPECT_TRUE(kLocales.contains(locale))
                << "the metainfo has <" << text.element.toStdString() << " xml:lang=\"" << locale.toStdString()
                << "\">, a language not spoken";
}

} // namespace
