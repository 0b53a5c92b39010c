// Scrollbars that mirror a viewport's window: a thumb on a track, sized by the share of the content the
// window shows and placed by the window's top. Scrollbar's thumb can be dragged to move the window;
// InvScrollbar is the inverted form (window at the top of the content <-> thumb at the bottom of the track)
// and ignores touches on its thumb. UI thread only.
#pragma once

#include "dressup/controls/StageListener.h"
#include "dressup/viewports/IViewport.h"
#include "skin/SkinComponent.h"

namespace dressup {

class Scrollbar : public SkinComponent {
    DRESSUP_COMPONENT(Scrollbar, SkinComponent)

public:
    Ref<engine::DisplayObject> track;
    Ref<engine::DisplayObject> thumb;
    /// Room kept free at the track's end (and the thumb's sideways play while dragged).
    float gap = 0;

    /// Serves that viewport (none: forgets it) and updates the thumb.
    void accept(IViewport* viewport);
    IViewport* viewport() const { return viewport_; }
    /// Sizes and places the thumb from the viewport's window; hides it when the content fits the window.
    virtual void update();
    /// Moves the window from the thumb's place, silently.
    virtual void updateViewport();

    void dispose() override;

protected:
    explicit Scrollbar(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();
    /// Whether a touch on the thumb drags it.
    virtual bool dragsThumb() const { return true; }

    /// Track height - thumb height - gap, with the thumb at its current size.
    float thumbRange() const;
    /// Content height - window height.
    float scrollRange() const;
    /// Hides the thumb when the content fits; otherwise shows it at the size of the window's share.
    bool sizeThumb(float& range, float& scroll);

private:
    void onThumbTouch(engine::TouchEvent& event);
    void onStageTouch(engine::TouchEvent& event);

    IViewport* viewport_ = nullptr;  // the viewport holds its scrollbar, never the other way round
    runtime::ScopedListener thumbListener_;
    StageListener stageTouches_;
};

class InvScrollbar : public Scrollbar {
    DRESSUP_COMPONENT(InvScrollbar, Scrollbar)

public:
    void update() override;
    void updateViewport() override;

protected:
    explicit InvScrollbar(SkinSource source) : Scrollbar(std::move(source)) {}
    bool dragsThumb() const override { return false; }
};

}  // namespace dressup
