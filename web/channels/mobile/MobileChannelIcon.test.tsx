// A phone channel's icon never depends on an emoji font: without an icon of its own it is a line drawing.
import { cleanup, render } from '@solidjs/testing-library';
import { afterEach, describe, expect, it } from 'vitest';
import { LOCK_ICON, MIC_ICON } from '../../foundation/uiKit/iconPaths';
import { MobileChannelIcon } from './MobileChannelIcon';

afterEach(cleanup);

describe('MobileChannelIcon', () => {
  it.each([
    {
      what: 'a locked channel without an icon',
      channel: { icon: null, locked: true },
      path: LOCK_ICON,
      text: '',
    },
    {
      what: 'an open channel without an icon',
      channel: { icon: '  ', locked: false },
      path: MIC_ICON,
      text: '',
    },
    { what: 'a channel with an icon text', channel: { icon: 'P', locked: true }, path: null, text: 'P' },
  ])('$what', ({ channel, path, text }) => {
    const { container } = render(() => <MobileChannelIcon channel={channel} />);
    expect(container.querySelector('path')?.getAttribute('d') ?? null).toBe(path);
    expect(container.textContent).toBe(text);
  });
});
