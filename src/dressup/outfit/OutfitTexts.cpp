/*
 * Picks a wording in three steps: the Chinese text itself where isCN holds, then a translation
 * from i18n, then the built-in English table. A text that none of them translates comes back in
 * Chinese.
 */
#include "dressup/outfit/OutfitTexts.h"

#include <map>

#include "system/Locale.h"
#include "system/SystemUtil.h"

namespace dressup {

namespace {

// Keys are matched exactly, so a text changed where it is used must be changed here too, or it
// loses its English wording.
const std::map<std::string, std::string>& english() {
    static const std::map<std::string, std::string> table = {
        {"撤销", "Undo"},
        {"重做", "Redo"},
        {"随机", "Surprise"},
        {"衣橱", "Closet"},
        {"我的衣橱", "My closet"},
        {"点空格子保存当前搭配", "Tap an empty slot to save this outfit"},
        {"删除这套搭配？", "Delete this outfit?"},
        {"删除", "Delete"},
        {"粘贴搭配码", "Paste a code"},
        {"搭配码", "Outfit code"},
        {"复制", "Copy"},
        {"已复制搭配码", "Outfit code copied"},
        {"换颜色", "Colour"},
        {"原色", "Original"},
        {"已锁定", "Locked"},
        {"已解锁", "Unlocked"},
        {"搭配码不对，请检查一下", "That code is not right; please check it"},
        {"这是别的关卡的搭配码", "That code belongs to another level"},
        {"剪贴板里没有搭配码", "There is no outfit code on the clipboard"},
        {"搭配已保存", "Outfit saved"},
        {"保存失败", "The outfit could not be saved"},
        {"换上了搭配", "Outfit put on"},
        {"关闭", "Close"},
    };
    return table;
}

}  // namespace

std::string outfitText(const std::string& chinese) {
    if (SystemUtil::isCN()) return chinese;
    const std::string translated = i18n(chinese);
    // A result that still contains the Chinese text counts as untranslated, which gives the
    // English table its turn.
    if (translated != chinese && translated.find(chinese) == std::string::npos) return translated;
    auto found = english().find(chinese);
    return found != english().end() ? found->second : chinese;
}

}  // namespace dressup
