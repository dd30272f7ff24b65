#pragma once
// The spell-check tests use a Hunspell dictionary of our own,
// tests/fixtures/spell/tiny.{aff,dic}, never the system's: they pass whether
// or not a system dictionary is installed.
#include <QString>

#include "platform/spell/Speller.h"

inline QString spellFixtures()
{
    return QStringLiteral(QP_FIXTURES_DIR "/spell");
}

// Points the speller at the fixture folder while it lives.
class TinyDictionaryFolder {
public:
    explicit TinyDictionaryFolder(const QString& folder = spellFixtures())
    {
        platform::Speller::setDictionaryFolder(folder);
    }
    ~TinyDictionaryFolder() { platform::Speller::setDictionaryFolder({}); }
    TinyDictionaryFolder(const TinyDictionaryFolder&) = delete;
    TinyDictionaryFolder& operator=(const TinyDictionaryFolder&) = delete;
};
