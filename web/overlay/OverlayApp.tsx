// The overlay is drawn over the game, so nothing here may paint an opaque background.
// Its kind ("hud", "edit" or a slot's kind) names the view the page holds.
export function OverlayApp(props: { kind: string | null }) {
  return (
    <div
      data-testid="overlay-root"
      data-overlay={props.kind ?? undefined}
      class="min-h-screen"
      style={{ 'background-color': 'transparent' }}
    />
  );
}
