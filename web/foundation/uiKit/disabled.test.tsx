import { cleanup, fireEvent, render, screen } from '@solidjs/testing-library';
import type { JSX } from 'solid-js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Button, IconButton, ListTab, SecondaryButton } from './buttons';
import { OptionCard } from './choices';
import { ColorField } from './fields';
import { EditableNumber } from './numbers';
import { Checkbox, Switch, TriStateToggle } from './toggles';

afterEach(cleanup);

describe('disabled pieces', () => {
  it.each<{ piece: string; view: (call: () => void) => JSX.Element }>([
    { piece: 'Switch', view: (call) => <Switch checked={false} label="x" onChange={call} disabled /> },
    { piece: 'Checkbox', view: (call) => <Checkbox checked={false} label="x" onChange={call} disabled /> },
    {
      piece: 'Button',
      view: (call) => (
        <Button onClick={call} disabled>
          x
        </Button>
      ),
    },
    {
      piece: 'SecondaryButton',
      view: (call) => (
        <SecondaryButton onClick={call} disabled>
          x
        </SecondaryButton>
      ),
    },
    { piece: 'IconButton', view: (call) => <IconButton title="x" onClick={call} disabled /> },
    {
      piece: 'ListTab',
      view: (call) => (
        <ListTab active={false} controls="p" onClick={call} disabled>
          x
        </ListTab>
      ),
    },
    {
      piece: 'OptionCard',
      view: (call) => <OptionCard checked={false} label="x" onSelect={call} disabled />,
    },
    {
      piece: 'TriStateToggle',
      view: (call) => (
        <TriStateToggle
          state="inherit"
          labels={{ inherit: 'x', allow: 'y', deny: 'z' }}
          onChange={call}
          disabled
        />
      ),
    },
    {
      piece: 'EditableNumber',
      view: (call) => <EditableNumber value={1} min={0} max={2} onCommit={call} disabled />,
    },
    {
      piece: 'ColorField',
      view: (call) => (
        <ColorField value="#000000" presets={['#ffffff']} customLabel="c" onInput={call} disabled />
      ),
    },
  ])('$piece ignores clicks', ({ view }) => {
    const call = vi.fn();
    render(() => view(call));
    for (const control of [
      ...screen.queryAllByRole('button'),
      ...screen.queryAllByRole('switch'),
      ...screen.queryAllByRole('tab'),
      ...screen.queryAllByRole('radio'),
      ...screen.queryAllByRole('checkbox'),
    ]) {
      expect(control).toBeDisabled();
      fireEvent.click(control);
    }
    expect(call).not.toHaveBeenCalled();
  });
});
