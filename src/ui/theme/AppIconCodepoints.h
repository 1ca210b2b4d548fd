#pragma once

// One glyph of an icon font: its name as the font's own codepoint map spells it.
struct GlyphEntry {
    const char* name;
    char32_t codepoint;
};

// 0 when the font has no glyph of that name.
char32_t materialIconCodepoint(const char* name);       // "Material Icons": "dark_mode", "person"
char32_t materialDesignIconCodepoint(const char* name); // "Material Design Icons": "account-outline"
