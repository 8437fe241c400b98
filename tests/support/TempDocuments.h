#pragma once

#include "support/LogCapture.h"

#include <optional>
#include <string>

// A fresh, empty documents directory for one test: made under /tmp, set as
// the documents directory (API and TILEWISE_DOCUMENTS), with the user
// defaults reset so they read from it. Destruction removes the directory
// and puts the previous documents setting back.
class TempDocuments {
public:
    TempDocuments();
    ~TempDocuments();

    TempDocuments(const TempDocuments&) = delete;
    TempDocuments& operator=(const TempDocuments&) = delete;

    const std::string& path() const { return m_path; }
    // path() joined with a file name, e.g. file("mahjong.db").
    std::string file(const std::string& name) const;

private:
    std::string m_path;
    std::optional<std::string> m_previousEnvironment;
};
