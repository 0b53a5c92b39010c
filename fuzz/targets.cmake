# The fuzz targets: fuzz/<name>.cpp each, with their kept inputs in fuzz/corpus/<name>/ and fuzz/crashes/<name>/.
# Built with libFuzzer by fuzz/CMakeLists.txt and replayed as regression tests by tests/fuzzreplay/.
set(DRESSUP_FUZZ_TARGETS
    zip level_bundle catalogue atlas gui_package build_list properties tab_text reader
    ad_config promotion_feed statistics_answer particles photo_link png jpeg app_descriptor local_store
    webp line_breaking outfit_code outfit_json)
# Everything the targets call into, and the test support they share (the loopback peer). The catalogue
# reader and the outfits (stored text, codes) are the parsers above the publishing layer: their sources are
# compiled in rather than the whole game layer.
set(DRESSUP_FUZZ_LIBRARIES dressup_publishing dressup_builder dressup_devaids)
set(DRESSUP_FUZZ_GAME_SOURCES ${PROJECT_SOURCE_DIR}/src/dressup/catalogue/Catalogue.cpp
    ${PROJECT_SOURCE_DIR}/src/dressup/outfit/Outfit.cpp ${PROJECT_SOURCE_DIR}/src/dressup/outfit/OutfitCode.cpp)
set(DRESSUP_FUZZ_GAME_TARGETS catalogue outfit_code outfit_json)
set(DRESSUP_FUZZ_INCLUDES ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
