#pragma once

#include "game/balls/BaseBall.h"

// A plain coloured bubble, the ball a shot matches in groups of three. Its colour id is its value
// and its picture follows the player's colour-blind setting; a level ball of colour 0 draws one of
// the board's colours. A ball carrying a dragon sets it free, flying to the goal icon, when it is
// cleared or falls.
class ColorBall : public BaseBall {
public:
    ColorBall();
    static constexpr KindType kKind = static_cast<KindType>(1);
    void initView() override;
    void updateView(float dt) override;
    void updateValue() override;  // shows the picture of its colour
    void onEnter() override;
    virtual void onUpdateColorBlindMode(eng::Ref* object);
    // A random-colour ball takes another colour of the rows on screen at a turn's end.
    virtual void playRandomColorAnim();
    void forceToColorBall(int colour) override;
    void onBallDestroy() override;
    void playDropBallAnim() override;
    void onMapPositionFinish(eng::Ref* object) override;
    virtual void playSaveLoongAnim();
    virtual void playFlyeLoongAnim(CsbNode* dragon);

    // The picture of a colour id, the colour-blind one when asked.
    static std::string colorPicture(int colour, bool colourBlind);
    // The tint of a colour id under the colour-blind setting (green and cyan differ).
    static eng::Color3B colorTint(int colour, bool colourBlind);

protected:
    void drawColour();  // a colour for a level ball that came without one
    void rebuildColorTable();
    // The freed dragon's flight along a curve to the goal icon, its trail behind it.
    static void flyLoongToGoal(CsbNode* dragon, const eng::Color3B& trailColour);
};
