#include "programmer/app/ui/hardware_form.h"

#include "platform/port_error.h"
#include "programmer/lang/lang.h"

#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <set>

namespace brennik {
namespace {

using platform::PortErrorKind;

// What each port's probe says; ports not named are not there.
struct Probes {
    std::map<std::string, PortErrorKind> refused;
    std::set<std::string> usable;
    PortProbe operator()(const std::string& name) const
    {
        if (usable.count(name)) return true;
        auto r = refused.find(name);
        const PortErrorKind kind = r == refused.end() ? PortErrorKind::NoSuchPort : r->second;
        // Device files that are not there: the advice does not depend on the
        // machine's own ports.
        return PortError{name, platform::portError(kind, kind == PortErrorKind::NoPermission ? EACCES : ENOENT,
                                                   "/nonexistent/" + name)};
    }
};

// The ports a user may not open are not offered, but the dialog says why and
// what to do: the group to join, by the kind of port.
TEST(HardwareDialog, PortsThatCannotBeUsedAreNamedWithTheirReason)
{
    HardwareDialog d;
    Probes probes;
    probes.refused = {{"Com1", PortErrorKind::NoPermission}, {"Com2", PortErrorKind::NoPermission},
                      {"LPT1", PortErrorKind::NoPermission}};
    d.Probe = [&probes](const std::string& name) { return probes(name); };

    d.ProbePorts(0, true, "Com1");
    EXPECT_FALSE(d.Ports[0]->isEnabled());
    EXPECT_EQ(d.CheckedPort(), -1);
    EXPECT_FALSE(d.PortProblems->isHidden());
    // No port can be used: the ones that are not there are named too.
    EXPECT_EQ(d.PortProblems->text().toStdString(),
              "Com 1, Com 2: permission denied: only members of the group dialout may use this port. Join it (sudo "
              "adduser $USER dialout or su - -c \"adduser $USER dialout\"), then log out and in again\nCom 3, Com 4: "
              "there is no such port");
    EXPECT_TRUE(d.Ports[0]->toolTip().contains("group dialout"));
    EXPECT_GE(d.height(), d.PortProblems->geometry().bottom());
    EXPECT_GT(d.height(), 279);

    // One usable port (as root, say): every port not offered still has its
    // reason, those that are simply not there too.
    probes.usable = {"LPT2"};
    d.ComboBox1Change(1);
    EXPECT_EQ(d.CheckedPort(), 1);
    EXPECT_EQ(d.PortProblems->text().toStdString(),
              "LPT 1: permission denied: only members of the group lp may use this port. Join it (sudo adduser $USER "
              "lp or su - -c \"adduser $USER lp\"), then log out and in again\nLPT 3, LPT 4: there is no such port, or "
              "the ppdev module is not loaded (sudo modprobe ppdev or su - -c \"modprobe ppdev\")");
    EXPECT_TRUE(d.Ports[2]->toolTip().contains("ppdev"));
    probes.usable = {"Com1"};
    d.ComboBox1Change(0);
    EXPECT_EQ(d.PortProblems->text().toStdString(),
              "Com 2: permission denied: only members of the group dialout may use this port. Join it (sudo adduser "
              "$USER dialout or su - -c \"adduser $USER dialout\"), then log out and in again\nCom 3, Com 4: there is "
              "no such port");

    // Every port there and usable: nothing to say, the dialog as designed.
    probes.usable = {"Com1", "Com2", "Com3", "Com4"};
    d.ComboBox1Change(0);
    EXPECT_TRUE(d.PortProblems->isHidden());
    EXPECT_EQ(d.height(), 279);
    EXPECT_TRUE(d.Ports[0]->toolTip().isEmpty());
}

}  // namespace
}  // namespace brennik
