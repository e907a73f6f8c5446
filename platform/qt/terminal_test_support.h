// For tests of what reaches the program's terminal: the process's standard
// output and error go to a file while a piece of the test runs (a child
// started meanwhile inherits them).
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace platform::test {

// Runs f with standard output and error going to the file, and gives what
// arrived there.
template <class F>
std::string TerminalDuring(const std::string& file, F f)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = dup(1), err = dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0) << file;
    dup2(fd, 1);
    dup2(fd, 2);
    ::close(fd);
    f();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out, 1);
    dup2(err, 2);
    ::close(out);
    ::close(err);
    QFile read(QString::fromStdString(file));
    return read.open(QIODevice::ReadOnly) ? read.readAll().toStdString() : "<unreadable>";
}

}  // namespace platform::test
