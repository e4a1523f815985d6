/*
 * Supplies the fixed table of British words and their American forms, as a JSON object from one to
 * the other. It does not look at the language setting: the same table comes back whichever
 * spelling is chosen.
 */
#include "settings/settings.hpp"

namespace dw::engine::settings {

// Whole words only; the application keeps the case of the first letter.
const Json& spellingMap()
{
    // Built once, on the first call, and handed out by reference, so later calls cost nothing. The
    // braces become a JSON object only because every entry is a pair that starts with a string; a
    // single entry of another shape would turn the whole table into an array of arrays. Since
    // matching is by whole words, each inflected form needs its own entry: "colour", "coloured"
    // and "colours" are all listed, and adding a verb means adding its other forms too. Keys are
    // in lower case, so a new word should be entered that way.
    static const Json map = {
        {"analyse", "analyze"},         {"analysed", "analyzed"},       {"analyses", "analyzes"},
        {"analysing", "analyzing"},     {"apologise", "apologize"},     {"authorise", "authorize"},
        {"authorised", "authorized"},   {"behaviour", "behavior"},      {"behaviours", "behaviors"},
        {"cancelled", "canceled"},      {"cancelling", "canceling"},    {"catalogue", "catalog"},
        {"catalogues", "catalogs"},     {"catalogued", "cataloged"},    {"categorise", "categorize"},
        {"categorised", "categorized"}, {"centre", "center"},           {"centred", "centered"},
        {"centres", "centers"},         {"colour", "color"},            {"coloured", "colored"},
        {"colours", "colors"},          {"customise", "customize"},     {"customised", "customized"},
        {"defence", "defense"},         {"emphasise", "emphasize"},     {"enrol", "enroll"},
        {"favour", "favor"},            {"favourite", "favorite"},      {"favourites", "favorites"},
        {"finalise", "finalize"},       {"finalised", "finalized"},     {"fulfil", "fulfill"},
        {"grey", "gray"},               {"honour", "honor"},            {"initialise", "initialize"},
        {"initialised", "initialized"}, {"judgement", "judgment"},      {"labelled", "labeled"},
        {"labelling", "labeling"},      {"licence", "license"},         {"licences", "licenses"},
        {"localise", "localize"},       {"maximise", "maximize"},       {"minimise", "minimize"},
        {"modelled", "modeled"},        {"modelling", "modeling"},      {"neighbour", "neighbor"},
        {"normalise", "normalize"},     {"normalised", "normalized"},   {"optimise", "optimize"},
        {"optimised", "optimized"},     {"organisation", "organization"},
        {"organisations", "organizations"},
        {"organise", "organize"},       {"organised", "organized"},     {"organises", "organizes"},
        {"organising", "organizing"},   {"prioritise", "prioritize"},   {"programme", "program"},
        {"realise", "realize"},         {"recognise", "recognize"},     {"recognised", "recognized"},
        {"recognises", "recognizes"},   {"recognising", "recognizing"}, {"sanitise", "sanitize"},
        {"sanitised", "sanitized"},     {"standardise", "standardize"}, {"summarise", "summarize"},
        {"summarised", "summarized"},   {"synchronise", "synchronize"}, {"synchronised", "synchronized"},
        {"travelled", "traveled"},      {"travelling", "traveling"},    {"utilise", "utilize"},
    };
    return map;
}

} // namespace dw::engine::settings
