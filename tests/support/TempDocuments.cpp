#include "support/TempDocuments.h"

#include "platform/foundation/DocumentsDirectory.h"
#include "platform/foundation/UserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

TempDocuments::TempDocuments()
{
    char pattern[] = "/tmp/tilewise-test-XXXXXX";
    if (const char* made = ::mkdtemp(pattern))
        m_path = made;
    if (const char* previous = std::getenv("TILEWISE_DOCUMENTS"))
        m_previousEnvironment = previous;
    foundation::setDocumentsDirectory(m_path);
    ::setenv("TILEWISE_DOCUMENTS", m_path.c_str(), 1);
    foundation::UserDefaults::resetStandardUserDefaults();
}

TempDocuments::~TempDocuments()
{
    foundation::setDocumentsDirectory("");
    if (m_previousEnvironment)
        ::setenv("TILEWISE_DOCUMENTS", m_previousEnvironment->c_str(), 1);
    else
        ::unsetenv("TILEWISE_DOCUMENTS");
    foundation::UserDefaults::resetStandardUserDefaults();
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

std::string TempDocuments::file(const std::string& name) const
{
    return foundation::pathByAppendingComponent(m_path, name);
}
