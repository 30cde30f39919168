// The profile pieces a browser test drives in a loaded page of the web build: the image preparation and a
// sheet of styled names, one per effect and one per font.
import { For } from 'solid-js';
import { render } from 'solid-js/web';
import { prepareImage } from '../../../web/channels/profile/imageUpload';
import { NAME_EFFECTS, NAME_FONTS } from '../../../web/channels/profile/nameStyle';
import { StyledName } from '../../../web/channels/profile/StyledName';

/** Prepares the bytes given as a file of `type`; answers what would be sent, or the refusal's code. */
async function prepare(bytes: Uint8Array, type: string, maxBytes: number) {
  const file = new Blob([bytes], { type });
  try {
    const prepared = await prepareImage(file, maxBytes);
    const bitmap = await createImageBitmap(prepared);
    return {
      unchanged: prepared === file,
      type: prepared.type,
      size: prepared.size,
      width: bitmap.width,
      height: bitmap.height,
    };
  } catch (error) {
    return { code: (error as { code?: string }).code ?? String(error) };
  }
}

/** Replaces the page with a dark sheet of names: one row per effect, then one per font. */
function showNames() {
  document.body.innerHTML = '';
  const root = document.createElement('div');
  document.body.append(root);
  const rows = [
    ...NAME_EFFECTS.map((effect) => ({
      id: 'effect-' + effect,
      style: { effect, color1: '#f472b6', color2: '#60a5fa' },
    })),
    ...NAME_FONTS.map((font) => ({
      id: 'font-' + font,
      style: { font, effect: 'solid', color1: '#fde68a' },
    })),
  ];
  render(
    () => (
      <div
        style={{
          background: '#18181b',
          color: '#e5e5e5',
          padding: '16px',
          'font-size': '22px',
          width: '520px',
        }}
      >
        <For each={rows}>
          {(row) => (
            <div data-name-sample={row.id} style={{ padding: '6px 0', display: 'flex', gap: '16px' }}>
              <span style={{ width: '160px', 'font-size': '12px', color: '#a3a3a3' }}>{row.id}</span>
              <StyledName name="Ana Núñez 77" style={row.style} animate="off" />
            </div>
          )}
        </For>
      </div>
    ),
    root,
  );
}

(window as unknown as { profileDesk: unknown }).profileDesk = { prepare, showNames, fonts: NAME_FONTS };
