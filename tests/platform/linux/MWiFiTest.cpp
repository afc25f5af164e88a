/*
 * Checks MWiFi against a fake wpa_cli: whether it runs at all, how it retries and judges answers,
 * and how status, scan and saved network texts become MAPData records. WiFiRig supplies the flag
 * file, the replies and the list of calls, and has to be set up before MWiFi is made, since the
 * constructor reads the saved networks and the country. Queued answers are used first and in
 * order; a fallback answers again and again, which the retry tests need. Most tests clear the
 * recorded calls before they count client runs.
 */
#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "WiFiRig.h"

#include "MWiFi.h"

namespace {

using z7test::WiFiRig;

} // namespace

TEST(MWiFi, FlagFileDecidesWhetherWiFiIsUsed)
{
    struct Case
    {
        QByteArray flag; // null: no file
        bool enabled;
    };
    // The first word decides, without regard to case or leading blanks. "DISABLED ENABLED" is
    // therefore off and "   enabled  now" is on.
    const Case cases[] = {{QByteArray(), false},         {"", false},           {"disabled\n", false},
                          {"DISABLED ENABLED\n", false}, {"ENABLED\n", true},   {"   enabled  now\n", true},
                          {"Enabled", true}};
    for (const Case &c : cases) {
        WiFiRig rig(c.flag);
        MWiFi wifi;
        SCOPED_TRACE(c.flag.isNull() ? std::string("no file") : c.flag.toStdString());
        EXPECT_EQ(wifi.enabled(), c.enabled);
        // The rest applies to a device with WiFi switched off.
        if (c.enabled)
            continue;
        z7test::DebugCapture log;
        rig.runner.calls.clear();
        // Each operation has to give up before it starts the client. The status still changes, to
        // Disabled, so a caller can tell this from a failed request.
        EXPECT_FALSE(wifi.getWiFiStatus());
        EXPECT_EQ(wifi.fWPAStatus, MWiFi::Disabled);
        EXPECT_FALSE(wifi.connectAP("Shop"));
        EXPECT_FALSE(wifi.wifiReconfigure());
        EXPECT_FALSE(wifi.saveGlobalParams());
        EXPECT_FALSE(wifi.scanAP());
        EXPECT_EQ(rig.clientRuns(), 0);
        EXPECT_TRUE(log.contains("intVerAndRunWPASup WiFi disabled"));
    }
}

TEST(MWiFi, CheckedRequestsReadTheAnswer)
{
    WiFiRig rig;
    MWiFi wifi;
    QStringList args;
    wifi.intAddDefRunParam(args);
    // These four arguments come before the request in a client call and choose the interface and
    // the control socket directory.
    EXPECT_EQ(args, (QStringList{"-i", "wlan0", "-p", "/var/run/wpa_supplicant"}));

    rig.runner.calls.clear();
    // A busy answer is tried again, with or without a line end: two busy answers and one OK make
    // three runs.
    rig.answers["reassociate"] = {"FAIL-BUSY", "FAIL-BUSY\n", "OK"};
    EXPECT_TRUE(wifi.wifiReassociate());
    EXPECT_EQ(rig.clientRuns(), 3);

    rig.runner.calls.clear();
    // A plain FAIL is final, so one run is enough.
    rig.answers["reassociate"] = {"FAIL"};
    z7test::DebugCapture log;
    EXPECT_FALSE(wifi.wifiReassociate());
    EXPECT_EQ(rig.clientRuns(), 1);
    EXPECT_TRUE(log.contains("Failed run wpa_cli reassociate (FAIL)"));
    EXPECT_TRUE(log.contains("wifiReassociate Failed reassociate"));

    // The answer is compared without regard to case and surrounding blanks.
    rig.answers["reassociate"] = {"ok"};
    EXPECT_TRUE(wifi.wifiReassociate());
    rig.answers["reassociate"] = {"  Ok\n"};
    EXPECT_TRUE(wifi.wifiReassociate());

    // a supplicant busy through every run has not done it
    rig.runner.calls.clear();
    // A fallback and not a queued answer, because the same reply has to hold for the whole series
    // of runs.
    rig.fallback["reconfigure"] = "FAIL-BUSY";
    EXPECT_FALSE(wifi.wifiReconfigure());
    // The first run and 150 repeats. The limit keeps a supplicant that stays busy from holding the
    // caller for ever.
    EXPECT_EQ(rig.clientRuns(), 151);
    EXPECT_TRUE(log.contains("Failed run wpa_cli. args: -i;wlan0;-p;/var/run/wpa_supplicant;reconfigure ( rets: FAIL-BUSY"));

    // an answer that is neither is a failure unless the caller wants it
    rig.answers["reassociate"] = {"UNKNOWN COMMAND"};
    EXPECT_FALSE(wifi.wifiReassociate());
    // Run count = 0 shows that an unknown answer is not tried again.
    EXPECT_TRUE(log.contains("( rets: UNKNOWN COMMAND , Run count = 0 )"));

    // a client that cannot run
    rig.runner.status["wpa_cli"] = -1;
    EXPECT_FALSE(wifi.wifiReassociate());
}

TEST(MWiFi, SupplicantIsStartedWhenItDoesNotRun)
{
    WiFiRig rig;
    MWiFi wifi;
    rig.runner.calls.clear();
    int pidofRuns = 0;
    // The returned number is the program's exit status. The first pidof fails, meaning no
    // supplicant, and the second succeeds after the script has run. The counter moves for pidof
    // alone, as && stops early for other programs.
    rig.runner.respond = [&pidofRuns](const z7test::FakeRunner::Call &c) {
        return c.program == "pidof" && ++pidofRuns == 1 ? 256 : 0;
    };
    EXPECT_TRUE(wifi.intVerAndRunWPASup());
    ASSERT_EQ(rig.runner.calls.size(), 4); // ifconfig, pidof, the script, pidof
    EXPECT_EQ(rig.runner.calls.at(2).program, QString("/etc/init.d/S41wifi"));
    // Started detached, so the caller does not wait for the script; the second pidof is what shows
    // success.
    EXPECT_TRUE(rig.runner.calls.at(2).detached);
    EXPECT_EQ(rig.runner.calls.at(2).args, QStringList{"start"});

    // pidof now fails every time, so starting the script does not help and the call has to report
    // failure.
    rig.runner.respond = [](const z7test::FakeRunner::Call &c) { return c.program == "pidof" ? 256 : 0; };
    z7test::DebugCapture log;
    EXPECT_FALSE(wifi.intVerAndRunWPASup());
    EXPECT_TRUE(log.contains("Failed run wpa_supplicant!"));

    rig.runner.respond = nullptr;
    // pidof succeeds here but prints 0, which is not accepted as a process number. A good exit
    // status alone is not enough.
    rig.runner.output["pidof"] = "0\n";
    EXPECT_FALSE(wifi.intVerAndRunWPASup());
}

TEST(MWiFi, StatusIsDecoded)
{
    WiFiRig rig;
    MWiFi wifi;
    // The state before a status has been asked for.
    EXPECT_EQ(wifi.fWPAStatus, MWiFi::Unknown);
    rig.answers["status"] = {"bssid=00:11:22:33:44:55\nssid=Shop\nid=0\nmode=station\nwpa_state=COMPLETED\n"
                             "ip_address=10.1.1.150\n"};
    EXPECT_TRUE(wifi.getWiFiStatus());
    EXPECT_EQ(wifi.fWPAStatus, MWiFi::Completed);
    EXPECT_EQ(wifi.fStatusValues.value("ip_address").toString(), QString("10.1.1.150"));
    EXPECT_EQ(wifi.decodeWPAState(wifi.fStatusValues), QString("WiFi connected"));

    // The pairs share one line and none of them is wpa_state. The request still counts as done,
    // but the Completed of the step before must not stay.
    rig.answers["status"] = {"bssid=00:11:22:33:44:55 mode=station"};
    EXPECT_TRUE(wifi.getWiFiStatus());
    EXPECT_EQ(wifi.fWPAStatus, MWiFi::Unknown);

    // State names are matched in any case. One that is not in the list, such as 4WAY_HANDSHAKE,
    // gets the unknown text.
    const QPair<const char *, const char *> texts[] = {{"INACTIVE", "WiFi inactive"},
                                                       {"disconnected", "WiFi disconnected"},
                                                       {"INTERFACE_DISABLED", "WiFi interface disabled"},
                                                       {"SCANNING", "WiFi scanning..."},
                                                       {"ASSOCIATING", "WiFi associating..."},
                                                       {"ASSOCIATED", "WiFi associated"},
                                                       {"4WAY_HANDSHAKE", "WiFi state unknown."}};
    for (const auto &t : texts)
        EXPECT_EQ(wifi.decodeWPAState({{"wpa_state", t.first}}), QString(t.second));

    rig.answers["status"] = {"FAIL"};
    z7test::DebugCapture log;
    EXPECT_FALSE(wifi.getWiFiStatus());
    // A failed request has its own state, apart from Unknown, which means an answer without a
    // usable state.
    EXPECT_EQ(wifi.fWPAStatus, MWiFi::FaledGetWPAStatus);
    EXPECT_TRUE(log.contains("getWiFiStatus Failed get WiFi status"));
}

TEST(MWiFi, ScanKeepsTheFirstRecordOfEachName)
{
    WiFiRig rig;
    MWiFi wifi;
    // Four rows give two records. The third repeats the name Shop Net and is dropped although its
    // flags differ, and the fourth has no name column. The blank in Shop Net must not split the
    // name.
    rig.answers["scan_result"] = {
        "bssid / frequency / signal level / flags / ssid\n"
        "00:11:22:33:44:55\t2437\t-45\t[WPA2-PSK-CCMP][ESS]\tShop Net\n"
        "00:11:22:33:44:66\t5180\t60\t[WPA-PSK-TKIP][WEP][ESS]\tOffice\n"
        "00:11:22:33:44:77\t2412\t-80\t[ESS]\tShop Net\n"
        "00:11:22:33:44:88\t2400\t-70\n"};
    z7test::DebugCapture log;
    EXPECT_TRUE(wifi.scanAP());
    ASSERT_EQ(wifi.fScannedAPs.size(), 2);
    const MAPData shop = wifi.fScannedAPs.at(0);
    EXPECT_EQ(shop.fNetworkName, QString("Shop Net"));
    EXPECT_EQ(shop.fBSSID, QString("00:11:22:33:44:55"));
    EXPECT_EQ(shop.fFrequency, 2437);
    // 2437 is channel 6, as (2437 - 2407) / 5 = 6.
    EXPECT_EQ(shop.fChannel, 6);
    EXPECT_EQ(shop.fSignal, -45);
    EXPECT_EQ(shop.fFlags, (QStringList{"WPA2-PSK-CCMP", "ESS"}));
    EXPECT_EQ(shop.fSecurity, QString("WPA2"));
    const MAPData office = wifi.fScannedAPs.at(1);
    // The row has a positive 60, which is brought to the same negative scale as the others: 60 / 2
    // - 100 = -70.
    EXPECT_EQ(office.fSignal, -70);
    EXPECT_EQ(office.fChannel, 36);
    // The row also has a WEP flag, and WPA is still the one reported.
    EXPECT_EQ(office.fSecurity, QString("WPA"));

    // a scan whose results never come still was a scan
    rig.runner.calls.clear();
    rig.fallback["scan_result"] = "bssid / frequency / signal level / flags / ssid\n";
    EXPECT_TRUE(wifi.scanAP());
    EXPECT_TRUE(wifi.fScannedAPs.isEmpty());
    // One scan request and 151 tries for the results. The list from the scan before is emptied, so
    // old networks are not shown as present.
    EXPECT_EQ(rig.clientRuns(), 1 + 151);

    // A refused scan request is a failure, unlike a scan that finds nothing.
    rig.answers["scan"] = {"FAIL"};
    EXPECT_FALSE(wifi.scanAP());
}

TEST(MWiFi, FrequencyTable)
{
    z7test::DebugCapture log;
    // The 5 GHz rows agree with (frequency - 5000) / 5, and 2484 is the odd one out in the lower
    // band. Being in range is not enough: 5900 would give 180 by that sum but is expected as -1,
    // like 2400.
    const QPair<int, int> table[] = {{2412, 1}, {2472, 13}, {2484, 14}, {5170, 34}, {5180, 36}, {5200, 40},
                                     {5500, 100}, {5700, 140}, {5735, 147}, {5835, 167}, {5855, 171},
                                     {5885, 177}, {5905, 181}, {2400, -1}, {5900, -1}};
    for (const auto &row : table)
        EXPECT_EQ(MAPData::freqToChannel(row.first), row.second) << row.first;
    EXPECT_TRUE(log.contains("Unknown freq 2400"));
}

TEST(MWiFi, SavedNetworkColumnsAreSplitAtTabs)
{
    // FIXED: the lines were split at blanks, so a name holding one was cut
    // and its flags read from the wrong column
    const struct {
        const char *line;
        const char *name;
        int id;
        bool enabled;
        bool current;
    } cases[] = {
        {"0\tShop Net\tany\t[CURRENT]", "Shop Net", 0, true, true},
        {"4\tКасса 2  зал\tany\t[DISABLED]", "Касса 2  зал", 4, false, false},
        {"2\tStore\tany\t", "Store", 2, true, false},
        {"5 Plain any [CURRENT]", "Plain", 5, true, true},
    };
    for (const auto &c : cases) {
        WiFiRig rig;
        // The heading is part of the reply and must not become a record; the size check below
        // would then find two.
        rig.fallback["list_networks"] = QByteArray("network id / ssid / bssid / flags\n") + c.line + "\n";
        MWiFi wifi;
        // Stops the test if the list is wrong, since the lookup below would then say nothing about
        // the columns.
        ASSERT_EQ(wifi.fSavedAPs.size(), 1) << c.line;
        const MAPData ap = wifi.savedAPParams(QString::fromUtf8(c.name));
        EXPECT_EQ(ap.fID, c.id) << c.line;
        EXPECT_EQ(ap.fEnabled, c.enabled) << c.line;
        EXPECT_EQ(ap.fCurrent, c.current) << c.line;
    }
}

TEST(MWiFi, SavedNetworksAndLookups)
{
    WiFiRig rig;
    rig.fallback["list_networks"] = "network id / ssid / bssid / flags\n0\tShop\tany\t[CURRENT]\n"
                                    "1\tOffice\tany\t[DISABLED]\n2\tStore\tany\t\n";
    // The bare answer to a get request, which the constructor stores as the country.
    rig.fallback["get"] = "RU";
    MWiFi wifi;
    ASSERT_EQ(wifi.fSavedAPs.size(), 3);
    EXPECT_EQ(wifi.fCountry, QString("RU"));
    EXPECT_EQ(wifi.fSavedAPs.at(0).fID, 0);
    EXPECT_TRUE(wifi.fSavedAPs.at(0).fEnabled);
    EXPECT_TRUE(wifi.fSavedAPs.at(0).fCurrent);
    EXPECT_EQ(wifi.fSavedAPs.at(1).fID, 1);
    EXPECT_FALSE(wifi.fSavedAPs.at(1).fEnabled);
    EXPECT_FALSE(wifi.fSavedAPs.at(1).fCurrent);
    EXPECT_TRUE(wifi.fSavedAPs.at(2).fEnabled);
    EXPECT_EQ(wifi.activeAP().fNetworkName, QString("Shop"));

    rig.runner.calls.clear();
    EXPECT_TRUE(wifi.connectAP("Office"));
    EXPECT_TRUE(wifi.setEnabledAP("Office", false));
    EXPECT_TRUE(wifi.deleteAP("Store"));
    // connectAP sends select_network alone and saves nothing. Disabling and deleting change the
    // stored configuration, so each is followed by save_config, reassociate and reconfigure. The
    // names are turned into the supplicant's numbers, Office into 1 and Store into 2.
    EXPECT_EQ(rig.requests(), (QStringList{"select_network 1", "disable_network 1", "save_config", "reassociate",
                                           "reconfigure", "remove_network 2", "save_config", "reassociate",
                                           "reconfigure"}));

    rig.runner.calls.clear();
    z7test::DebugCapture log;
    // -1 is the number of a record that was not found, so it is turned down before the client is
    // run.
    EXPECT_FALSE(wifi.deleteAP(-1));
    EXPECT_FALSE(wifi.connectAP("Nowhere"));
    EXPECT_TRUE(log.contains("deleteAP Failed find AP"));
    EXPECT_TRUE(log.contains("connectAP Failed find AP"));
    EXPECT_EQ(rig.clientRuns(), 0);

    // Network 1 exists, so this failure comes from the supplicant's answer and is logged with a
    // different text.
    rig.answers["remove_network"] = {"FAIL"};
    EXPECT_FALSE(wifi.deleteAP(1));
    EXPECT_TRUE(log.contains("deleteAP Failed remove network"));

    // the country goes to the supplicant and is saved, without follow-ups
    rig.runner.calls.clear();
    wifi.fCountry = "DE";
    EXPECT_TRUE(wifi.saveGlobalParams());
    EXPECT_EQ(rig.requests(), (QStringList{"set country DE", "save_config"}));
    // The refused set has to reach the caller as false.
    rig.answers["set"] = {"FAIL"};
    EXPECT_FALSE(wifi.saveGlobalParams());
    EXPECT_TRUE(log.contains("Failed set coutry!"));
}

TEST(MWiFi, RecordsMerge)
{
    MAPData saved;
    saved.fNetworkName = "Shop";
    saved.fID = 3;
    saved.fChannel = -1;
    MAPData scanned;
    scanned.fNetworkName = "Shop";
    scanned.fSignal = -60;
    scanned.fChannel = 6;
    scanned.fSecurity = "WPA2";
    scanned.fFlags = QStringList{"ESS"};
    MAPData other;
    other.fNetworkName = "Office";
    other.fChannel = 11;

    MAPData left = saved;
    // The + changes its left side, which is why the result is not used. Records with different
    // names are left alone, so channel 11 is not taken over.
    left + other;
    EXPECT_EQ(left.fChannel, -1);
    EXPECT_EQ(left.fID, 3);
    // Channel, security and flags come from the right side, while the signal stays 0 and not -60.
    // The number is replaced too: 3 becomes -1. Code that still needs the saved number has to keep
    // it itself.
    left + scanned;
    EXPECT_EQ(left.fSignal, 0);
    EXPECT_EQ(left.fChannel, 6);
    EXPECT_EQ(left.fSecurity, QString("WPA2"));
    EXPECT_EQ(left.fFlags, QStringList{"ESS"});
    EXPECT_EQ(left.fID, -1);

    // apParams keeps the saved network's number
    WiFiRig rig;
    rig.fallback["list_networks"] = "network id / ssid / bssid / flags\n0\tOther\tany\t\n3\tShop\tany\t\n";
    MWiFi wifi;
    // Shop is saved as 3, but without a scanned record of that name the lookup finds nothing.
    EXPECT_EQ(wifi.apParams("Shop").fID, -1) << "no scan yet";
    // Put in by hand, so that the merge is tested without a scan.
    wifi.fScannedAPs << scanned;
    const MAPData merged = wifi.apParams("Shop");
    EXPECT_EQ(merged.fID, 3);
    EXPECT_EQ(merged.fChannel, 6);
    // An unknown name gives an empty record, so callers have to look at the name or the number.
    EXPECT_EQ(wifi.apParams("Nowhere").fNetworkName, QString());
}

TEST(MWiFi, Names)
{
    EXPECT_EQ(MWiFi::autheticationName(MWiFi::WPA2_EAP), QString("WPA2-EAP"));
    // A value outside the table gives an empty string, and so does the -1 below; neither may index
    // past the names.
    EXPECT_EQ(MWiFi::autheticationName(6), QString());
    EXPECT_EQ(MWiFi::encryptionName(MWiFi::AES_TKIP), QString("AES+TKIP"));
    EXPECT_EQ(MWiFi::eapName(MWiFi::MSCHAPV2), QString("MSCHAPV2"));
    EXPECT_EQ(MWiFi::eapName(-1), QString());
}
