#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/balls/BaseBall.h"

namespace eng {
class Node;
class SpriteFrame;
namespace ui {
class Button;
class ListView;
class Widget;
}  // namespace ui
}  // namespace eng
class EditView;

// The editor's palette: the colour balls, fourteen state tools, twenty-three special balls and
// the nyan toggle. It remembers the chosen ball (what a stroke paints) and the chosen tool, which
// it reports through stateChangedCallback.
class SelectAreaModule {
public:
    using StateTool = std::function<void(BaseBall*&)>;
    SelectAreaModule();
    virtual ~SelectAreaModule();

    static constexpr float kItemSize = 65.f;
    static constexpr int kToolCount = 14;
    static constexpr int kSpecialCount = 23;

    virtual EditView* getEditView() const { return editView; }
    virtual void setEditView(EditView* v) { editView = v; }
    virtual eng::ui::ListView* getColorListView() const { return colorListView; }
    virtual void setColorListView(eng::ui::ListView* v) { colorListView = v; }
    virtual eng::ui::ListView* getStateListView() const { return stateListView; }
    virtual void setStateListView(eng::ui::ListView* v) { stateListView = v; }
    virtual eng::ui::ListView* getPowerListView() const { return powerListView; }
    virtual void setPowerListView(eng::ui::ListView* v) { powerListView = v; }
    virtual eng::ui::Widget* getSelectItem() const { return selectItem; }
    virtual void setSelectItem(eng::ui::Widget* w) { selectItem = w; }
    virtual int getSelectType() const { return selectType; }
    virtual void setSelectType(int t) { selectType = t; }
    virtual int getSelectId() const { return selectId; }
    virtual void setSelectId(int id) { selectId = id; }
    virtual BaseBall* getSelBall() const { return selBall; }
    virtual void setSelBall(BaseBall* b) { selBall = b; }
    virtual int getKind() const { return kind; }
    virtual void setKind(int k) { kind = k; }
    virtual StateTool getCurStateCallback() const { return curStateCallback; }
    virtual void setCurStateCallback(StateTool t) { curStateCallback = std::move(t); }
    virtual bool getNyanState() const { return nyanState; }
    virtual void setNyanState(bool s) { nyanState = s; }

    std::function<void(StateTool)> stateChangedCallback;

    void initView(eng::Node* area);
    void updateSelItem(eng::ui::Widget* item);
    eng::SpriteFrame* getBallSpriteFrame(const std::string& name, int n) const;

    // What a palette press does: a colour, a tool, a special ball (by list index), the nyan toggle.
    void chooseColor(int index);
    void chooseTool(int index);
    void chooseSpecial(int index);
    void chooseNyan();

    // The kind word of each special item, in list order.
    static const std::vector<int>& specialKinds();
    static StateTool makeTool(int index);

private:
    eng::ui::Widget* makeItem(int kindWord, float scale, const StateTool& tool);
    void report();
    void clearHighlight();  // the chosen item loses its yellow ground and frame

    EditView* editView = nullptr;
    eng::ui::ListView* colorListView = nullptr;
    eng::ui::ListView* stateListView = nullptr;
    eng::ui::ListView* powerListView = nullptr;
    eng::ui::Widget* selectItem = nullptr;
    int selectType = 0;
    int selectId = 0;
    BaseBall* selBall = nullptr;
    int kind = 0;
    StateTool curStateCallback;
    bool nyanState = false;
    std::vector<StateTool> tools;
    eng::ui::Button* nyanButton = nullptr;
};
