// The overlay is drawn over the game, so nothing here may paint an opaque background.
export function OverlayApp() {
  return (
    <div data-testid="overlay-root" class="min-h-screen" style={{ 'background-color': 'transparent' }} />
  );
}
