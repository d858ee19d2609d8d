/*
 * Feeds hand-made WS-Discovery replies to add_probe_matches together with the address they came
 * from, and compares the camera list that it fills. A reply can name several addresses, and the
 * sender decides which of them count. The list is passed in and added to, so one reply can be
 * given twice to look for duplicates.
 */
#include "onvif/discovery.h"

#include <gmock/gmock.h>

namespace mavlix::onvif {
namespace {

std::string reply(std::string_view addresses, std::string_view type = "dn:NetworkVideoTransmitter") {
    return fmt::format(
        "<e:Envelope><w:ProbeMatches><w:ProbeMatch><w:Types>{}</w:Types><w:XAddrs>{}</w:XAddrs>"
        "</w:ProbeMatch></w:ProbeMatches></e:Envelope>",
        type, addresses);
}

TEST(Discovery, TakesALocalAddressOnlyFromItsOwnHost) {
    for (const auto* sender : {"127.0.0.1", "169.254.3.3"}) {
        std::vector<DiscoveredCamera> found;
        add_probe_matches(found, reply(fmt::format("http://{}:8000/a", sender)), sender);
        EXPECT_EQ(found, (std::vector<DiscoveredCamera>{{sender, 8000}})) << sender;
    }
}

TEST(Discovery, ListsEachCameraOnceByItsMostReachableAddress) {
    const struct {
        std::string reply;
        std::vector<DiscoveredCamera> found;
    } cases[]{
        {reply("http://[fe80::1]/a http://169.254.1.1/a\n http://10.0.0.7:8000/a"), {{"10.0.0.7", 8000}}},
        {reply("http://10.0.0.7/a https://10.0.0.9/a http://10.0.0.9/a"), {{"10.0.0.9", 80}}},
        {reply("https://court.local/a"), {{"court.local", std::nullopt}}},
        {reply(""), {{"10.0.0.9", std::nullopt}}},
        // Another host cannot mean our own services, nor its segment's.
        {reply("http://127.0.0.1:47578/a"), {}},
        {reply("http://169.254.169.254/latest http://[::1]:22/a http://[fe80::2]/a http://0.0.0.0/a"), {}},
        {reply("http://[::ffff:127.0.0.1]/a http://localhost/a http://10.0.0.7/a"), {{"10.0.0.7", 80}}},
        {reply("http://cam.localhost:47578/a"), {}},
        {reply("http://10.0.0.9/a"), {{"10.0.0.9", 80}}},
        {reply("http://10.0.0.9:5357/a", "wsdp:Device"), {}},
        {"<Envelope", {}},
    };
    for (const auto& [text, expected] : cases) {
        std::vector<DiscoveredCamera> found;
        // The second call must leave the single entry as it is.
        add_probe_matches(found, text, "10.0.0.9");
        add_probe_matches(found, text, "10.0.0.9");
        EXPECT_EQ(found, expected) << text;
    }
}

}  // namespace
}  // namespace mavlix::onvif
