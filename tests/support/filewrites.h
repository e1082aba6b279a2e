#pragma once
// Every file write of this process fails while a FileWritesFail lives, as on a
// full disk (with a limit: writes past that many bytes of a file fail); reads
// go on. Root ignores permissions, but not the file-size
// limit, so this works for every user.

#include <csignal>
#include <sys/resource.h>

class FileWritesFail
{
public:
    explicit FileWritesFail(rlim_t limit = 0)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_old;
        none.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FileWritesFail()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileWritesFail(const FileWritesFail &) = delete;
    FileWritesFail &operator=(const FileWritesFail &) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};
