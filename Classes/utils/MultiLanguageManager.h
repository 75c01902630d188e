#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Singleton.h"
#include "utils/LanguageType.h"

// The interface language: which languages the game offers (from its support list), which one is
// current (saved as "game_lang", else the device's), its string table and its language sheet, and
// the "notify_language" post that tells every view to refresh its texts.
class MultiLanguageManager : public eng::Ref {
public:
    // One offered language of the support list.
    struct LanguageInfo {
        LanguageType type = LANGUAGE_ENGLISH;
        std::string name;  // display name, shown in the language dialog
        bool support = true;
    };

    static constexpr int kMaxSupportLanguages = 25;

    static MultiLanguageManager* getInstance();
    static void destroyInstance();  // tests

    // Reads the support list and loads the saved or device language; once, at launch.
    void init(const std::string& path);
    void loadLanguage(LanguageType code, bool save);
    // The language dialog's choice: load and save it, reload the language sheet, then post
    // "notify_language".
    void changeLanguage(LanguageType code);

    virtual LanguageType getCurLanguageType() const { return CurLanguageType; }
    virtual void setCurLanguageType(LanguageType code) { CurLanguageType = code; }
    virtual int getSupportLanguageCount() const { return SupportLanguageCount; }
    virtual void setSupportLanguageCount(int count) { SupportLanguageCount = count; }

    // The name of the language whose files are in use: the current language's name when it is
    // offered, else "english". Only names of the fixed table can come out, so it is safe in paths.
    std::string getCurLanguageString() const;
    const std::vector<LanguageInfo>& getDisplayNameList() const { return supportList_; }
    bool isLanguageSupport(LanguageType code) const;

    static std::string toString(int code);
    static LanguageType parse(const std::string& name);

    const std::string& getLanguageFont() const;
    const std::string& getLanguageFont(int code) const;
    void bindLanguageFont(int code, const std::string& font);

private:
    friend class eng::Singleton<MultiLanguageManager>;
    MultiLanguageManager();
    std::string tableName(int code) const;

    std::string fonts_[kLanguageCodeCount];
    LanguageType CurLanguageType = LANGUAGE_ENGLISH;
    std::vector<LanguageInfo> supportList_;
    int SupportLanguageCount = 0;
};
