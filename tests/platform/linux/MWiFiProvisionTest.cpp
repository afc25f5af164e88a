/*
 * Checks how addSaveAP turns a network record into a series of supplicant requests, which ones it
 * sends, in what order and by which channel. The Provision fixture puts a fake runner under MWiFi,
 * with one saved network, Shop, as number 0. Each test fills a MAPData, calls addSaveAP or
 * getPassPhrase, and then reads the recorded calls or the captured log. Answers queued in
 * rig.answers are used up in turn, while rig.fallback and rig.runner.output hold standing replies.
 */
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "WiFiRig.h"

#include "MWiFi.h"

namespace {

using z7test::WiFiRig;

// Sixty-four hex digits, the length of a WPA key that is passed on without quotes.
const QString HEX_PSK = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// A priority of -1 stands for none given. No priority request is sent for it, nor for 0.
MAPData record(const char *ssid, int auth, int enc, int priority = -1)
{
    MAPData ap;
    ap.fSSID = QString::fromUtf8(ssid);
    ap.fAuthetication = auth;
    ap.fEncryption = enc;
    ap.fPriority = priority;
    return ap;
}

// A rig whose supplicant lists the saved networks and gives new ones the
// number 3.
struct Provision : public ::testing::Test
{
    Provision()
    {
        // The replies have to be in place before MWiFi is made, because its constructor already
        // reads the saved networks.
        rig.fallback["list_networks"] = "network id / ssid / bssid / flags\n0\tShop\tany\t[CURRENT]\n";
        rig.fallback["add_network"] = "3\n";
        // Has the commented #psk line as well as the real one, so the parser must pick the second.
        rig.runner.output["wpa_passphrase"] = "network={\n\tssid=\"Shop\"\n\t#psk=\"secret phrase\"\n\tpsk="
                                              + HEX_PSK.toLatin1() + "\n}\n";
        wifi.reset(new MWiFi);
        // Drops the constructor's own calls, so that a test sees just what it caused.
        rig.runner.calls.clear();
    }
    // Declared before wifi and so destroyed after it: the rig is there for as long as the MWiFi
    // object that uses it.
    WiFiRig rig;
    std::unique_ptr<MWiFi> wifi;
};

} // namespace

TEST_F(Provision, ParametersFollowTheAuthentication)
{
    struct Case
    {
        MAPData ap;
        QStringList sets;
    };
    MAPData wpa2 = record("Cafe", MWiFi::WPA2_PSK, MWiFi::AES);
    wpa2.fPassword = "secret phrase";
    MAPData wpa = record("Cafe", MWiFi::WPA_PSK, MWiFi::TKIP);
    wpa.fPassword = "secret phrase";
    MAPData eap = record("Corp", MWiFi::WPA2_EAP, MWiFi::AES_TKIP);
    eap.fEAP = MWiFi::TTLS;
    // A PSK record sends the derived key, and key_mgmt follows for WPA2 but not for WPA. An open
    // network ignores its cipher, and an EAP one sends no psk. A name with a quote in it goes out
    // as bare hex: a"b is the bytes 61 22 62, hence 612262.
    const Case cases[] = {
        {wpa2,
         {"ssid \"Cafe\"", "scan_ssid 1", "psk " + HEX_PSK, "pairwise CCMP", "group CCMP", "proto RSN",
          "key_mgmt WPA-PSK"}},
        {wpa, {"ssid \"Cafe\"", "scan_ssid 1", "psk " + HEX_PSK, "pairwise TKIP", "group TKIP", "proto WPA"}},
        {record("Open", MWiFi::NONE, MWiFi::AES), {"ssid \"Open\"", "scan_ssid 1", "key_mgmt NONE"}},
        {record("Open", MWiFi::NONE, MWiFi::AES, 5), {"ssid \"Open\"", "scan_ssid 1", "priority 5", "key_mgmt NONE"}},
        {record("Open", MWiFi::NONE, MWiFi::AES, 0), {"ssid \"Open\"", "scan_ssid 1", "key_mgmt NONE"}},
        {eap,
         {"ssid \"Corp\"", "scan_ssid 1", "pairwise CCMP TKIP", "group CCMP TKIP", "proto RSN", "key_mgmt WPA-EAP",
          "eap TTLS", "ca_cert \"\"", "client_cert \"\"", "private_key \"\"", "private_key_passwd \"\"",
          "identity \"\""}},
        {record("a\"b", MWiFi::NONE, MWiFi::AES), {"ssid 612262", "scan_ssid 1", "key_mgmt NONE"}},
    };
    for (const Case &c : cases) {
        rig.runner.calls.clear();
        SCOPED_TRACE(c.ap.fSSID.toStdString() + " " + MWiFi::autheticationName(c.ap.fAuthetication).toStdString());
        EXPECT_TRUE(wifi->addSaveAP(c.ap));
        // The whole list is compared, so an extra, missing or moved request fails. The 3 is the
        // supplicant's answer to add_network. None of these names is saved already, so no
        // remove_network appears.
        QStringList expected{"add_network"};
        for (const QString &s : c.sets)
            expected << "set_network 3 " + s;
        expected << "enable_network 3" << "save_config" << "reassociate" << "reconfigure";
        EXPECT_EQ(rig.requests(), expected);
    }
}

TEST_F(Provision, SecretsStayOffCommandLinesAndOutOfTheLog)
{
    MAPData ap = record("Cafe", MWiFi::WPA2_PSK, MWiFi::AES);
    ap.fPassword = "secret phrase";
    z7test::DebugCapture log;
    EXPECT_TRUE(wifi->addSaveAP(ap));
    // the pass phrase goes to wpa_passphrase's input, the name alone as its argument
    const z7test::FakeRunner::Call pass = rig.runner.calls.at(rig.runner.programs().indexOf("wpa_passphrase"));
    EXPECT_EQ(pass.args, QStringList{"Cafe"});
    EXPECT_EQ(pass.input, QByteArray("secret phrase\n"));
    // the key goes to the client's input, one line of its interactive form
    bool keySent = false;
    for (const z7test::FakeRunner::Call &c : rig.runner.calls) {
        // Arguments of a running process can be read by other users of the system, so they are
        // searched in every recorded call.
        EXPECT_FALSE(c.args.join(' ').contains(HEX_PSK));
        EXPECT_FALSE(c.args.join(' ').contains("secret"));
        if (c.program == "wpa_cli" && c.input == "set_network 3 psk " + HEX_PSK.toLatin1() + "\n") {
            keySent = true;
            // The arguments hold just the interface and the control path; the request itself
            // travels on the input.
            EXPECT_EQ(c.args, (QStringList{"-i", "wlan0", "-p", "/var/run/wpa_supplicant"}));
        }
    }
    EXPECT_TRUE(keySent);

    // the EAP passwords likewise, and a refused key is logged without it
    MAPData eap = record("Corp", MWiFi::WPA_EAP, MWiFi::AES);
    eap.fEAP = MWiFi::MSCHAPV2;
    eap.fPassword = "eapPass1";
    eap.fPrivateKeyPasswd = "keyPass2";
    eap.fIdentity = "till7";
    rig.runner.calls.clear();
    EXPECT_TRUE(wifi->addSaveAP(eap));
    EXPECT_TRUE(rig.requests().contains("set_network 3 password \"eapPass1\""));
    EXPECT_TRUE(rig.requests().contains("set_network 3 private_key_passwd \"keyPass2\""));
    EXPECT_TRUE(rig.requests().contains("set_network 3 identity \"till7\""));
    // Six requests are accepted and the seventh is refused, so addSaveAP fails while it is
    // handling a secret. The log has to name the step without the value.
    rig.answers["set_network"] = {"OK", "OK", "OK", "OK", "OK", "OK", "FAIL"}; // the EAP password
    EXPECT_FALSE(wifi->addSaveAP(eap));
    EXPECT_TRUE(log.contains("addSaveAP Failed set network password"));
    for (const z7test::FakeRunner::Call &c : rig.runner.calls)
        for (const char *secret : {"eapPass1", "keyPass2"})
            EXPECT_FALSE(c.args.join(' ').contains(secret));
    // Covers all that was logged since the capture began, the PSK part included. Sixteen digits of
    // the key are enough to search for, so a shortened key would be found too.
    for (const QString &line : z7test::DebugCapture::lines())
        for (const char *secret : {"eapPass1", "keyPass2", "secret phrase", "0123456789abcdef"})
            EXPECT_FALSE(line.contains(secret)) << qPrintable(line);

    // a quoted value that would end its quotes is refused before anything is sent
    rig.runner.calls.clear();
    eap.fIdentity = "till\"7";
    EXPECT_FALSE(wifi->addSaveAP(eap));
    // Zero runs means the check comes before add_network, so no half-filled entry has to be
    // removed.
    EXPECT_EQ(rig.clientRuns(), 0);
    EXPECT_TRUE(log.contains("addSaveAP Failed set network identity"));
    // Put back to a good value, so that the password alone can cause the next refusal.
    eap.fIdentity = "till7";
    // A line feed would end the request on the client's input and turn save_config into a request
    // of its own.
    eap.fPassword = "line\nsave_config";
    EXPECT_FALSE(wifi->addSaveAP(eap));
    EXPECT_EQ(rig.clientRuns(), 0);
}

TEST_F(Provision, PassPhraseWithoutAKeyLineIsSentAsItIs)
{
    // The tool's error text has no psk line, so the caller's phrase comes back unchanged.
    rig.runner.output["wpa_passphrase"] = "Passphrase must be 8..63 characters\n";
    EXPECT_EQ(MWiFi::getPassPhrase("Cafe", "short"), QString("short"));
    // The key name is matched in any case, and the commented line above it is passed over.
    rig.runner.output["wpa_passphrase"] = "network={\n\t#psk=\"x\"\n\tPSK=abc\n}\n";
    EXPECT_EQ(MWiFi::getPassPhrase("Cafe", "x"), QString("abc"));
}

TEST_F(Provision, AFailureLeavesTheWorkingNetworkAsItWas)
{
    z7test::DebugCapture log;
    // The same name as saved network 0, so success means replacing that entry.
    MAPData ap = record("Shop", MWiFi::WPA2_PSK, MWiFi::AES);
    ap.fPassword = "secret phrase";

    rig.answers["add_network"] = {"FAIL"};
    EXPECT_FALSE(wifi->addSaveAP(ap));
    EXPECT_EQ(rig.requests(), QStringList{"add_network"});
    EXPECT_TRUE(log.contains("addSaveAP Failed add network"));

    // a refused cipher: the new entry goes again, nothing is saved, the old
    // network stays
    rig.runner.calls.clear();
    // The order is ssid, scan_ssid, psk, pairwise, so the fourth answer refuses the cipher.
    rig.answers["set_network"] = {"OK", "OK", "OK", "FAIL"};
    EXPECT_FALSE(wifi->addSaveAP(ap));
    EXPECT_TRUE(log.contains("addSaveAP Failed set network encryption"));
    const QStringList failed = rig.requests();
    EXPECT_EQ(failed.last(), QString("remove_network 3"));
    EXPECT_FALSE(failed.contains("remove_network 0"));
    EXPECT_FALSE(failed.contains("save_config"));
    EXPECT_TRUE(wifi->enumerateSavedAP());
    EXPECT_EQ(wifi->savedAPParams("Shop").fID, 0);

    // once the new entry stands, the old one of the same name gives way
    rig.runner.calls.clear();
    EXPECT_TRUE(wifi->addSaveAP(ap));
    const QStringList done = rig.requests();
    // Keeps the index size - 6 below from going negative.
    ASSERT_GE(done.size(), 6);
    // The old entry is removed after the last parameter of the new one is accepted. Removed
    // earlier, a refused parameter would leave the device with neither network.
    EXPECT_EQ(done.mid(done.size() - 5), (QStringList{"remove_network 0", "enable_network 3", "save_config",
                                                      "reassociate", "reconfigure"}));
    EXPECT_EQ(done.at(done.size() - 6), QString("set_network 3 key_mgmt WPA-PSK"));
    EXPECT_TRUE(log.contains("addSaveAP AP 0 parameters deleted."));
    EXPECT_TRUE(log.contains("addSaveAP New network ID = 3"));
}
