# Every fuzz harness: its name and its source in this folder. Its corpus is corpus/<name>/. Both the
# libFuzzer build (CMakeLists.txt here) and the replay in the normal test run (tests/fuzz/) read this
# list, each with its own tembrisk_fuzz_harness().
tembrisk_fuzz_harness(pe_icon PeIconReaderFuzz.cpp)
tembrisk_fuzz_harness(settings SettingsFuzz.cpp)
tembrisk_fuzz_harness(discovery_reply DiscoveryReplyFuzz.cpp)
tembrisk_fuzz_harness(update_reply UpdateReplyFuzz.cpp)
tembrisk_fuzz_harness(skin_metrics SkinMetricsFuzz.cpp)
tembrisk_fuzz_harness(catalog_source CatalogSourceFuzz.cpp)
tembrisk_fuzz_harness(shortcut ShortcutFuzz.cpp)
tembrisk_fuzz_harness(picture PictureFuzz.cpp)
