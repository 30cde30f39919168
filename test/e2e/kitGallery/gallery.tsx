// Every shared piece on one page, with the answers of the confirmation dialog written out, so a test can
// drive them in a real browser. Mounted at the end of the page it is evaluated in.
import { createSignal, For } from 'solid-js';
import { render } from 'solid-js/web';
import { I18nProvider } from '../../../web/i18n/I18nProvider';
import { ThemeProvider } from '../../../web/preferences/ThemeProvider';
import { VerticalSlider } from '../../../web/settings/blocks';
import { confirmDialog, ConfirmHost, Modal, pushToast, ToastHost } from '../../../web/foundation/feedback';
import {
  Avatar,
  BetaTag,
  Button,
  Card,
  Checkbox,
  ColorField,
  EditableNumber,
  EmptyState,
  IconButton,
  LevelMeter,
  ListTab,
  NumberInput,
  OptionCard,
  PathIcon,
  PresetChips,
  RadioGroup,
  SecondaryButton,
  SectionHeader,
  SegmentedControl,
  Select,
  SelectedMark,
  SettingRow,
  Slider,
  SliderRow,
  Switch,
  TabButton,
  TextArea,
  TextInput,
  ToggleChip,
  TriStateToggle,
  type TriState,
} from '../../../web/foundation/uiKit';

function Gallery() {
  const [answer, setAnswer] = createSignal('none');
  const [modalOpen, setModalOpen] = createSignal(false);
  const [on, setOn] = createSignal(false);
  const [checked, setChecked] = createSignal(false);
  const [text, setText] = createSignal('');
  const [hours, setHours] = createSignal(12);
  const [volume, setVolume] = createSignal(40);
  const [colour, setColour] = createSignal('#FF0000');
  const [tri, setTri] = createSignal<TriState>('inherit');
  const [layout, setLayout] = createSignal('one');
  const [mode, setMode] = createSignal('auto');
  const [interval, setInterval] = createSignal(5);
  const [tab, setTab] = createSignal('a');
  const [chip, setChip] = createSignal(false);
  const [mix, setMix] = createSignal(50);

  const ask = async () => {
    setAnswer('pending');
    setAnswer(
      String(
        await confirmDialog({
          title: 'Delete clip?',
          message: 'Gone\nfor good',
          danger: true,
        }),
      ),
    );
  };

  return (
    <div style={{ padding: '16px', display: 'grid', gap: '16px' }}>
      <ToastHost />
      <ConfirmHost />
      <Card>
        <SectionHeader count={3}>Feedback</SectionHeader>
        <Button onClick={() => pushToast({ kind: 'success', message: 'Saved' })}>Toast</Button>
        <Button onClick={() => pushToast({ kind: 'error', key: 'common.save' })}>Key toast</Button>
        <Button tone="warning" onClick={ask}>
          Ask
        </Button>
        <Button tone="danger" onClick={() => setModalOpen(true)}>
          Open dialog
        </Button>
        <span data-answer>{answer()}</span>
        <Modal
          isOpen={modalOpen()}
          onClose={() => setModalOpen(false)}
          title="Plain dialog"
          footer={<span>footer</span>}
        >
          <Button onClick={ask}>Ask inside</Button>
        </Modal>
      </Card>
      <Card>
        <SettingRow id="gallery.switch" title="Overlay" desc="Shows the overlay">
          <Switch checked={on()} label="Overlay" onChange={() => setOn(!on())} />
        </SettingRow>
        <Switch checked label="Locked" tone="danger" onChange={() => {}} disabled />
        <Checkbox checked={checked()} indeterminate label="All" onChange={() => setChecked(!checked())} />
        <TriStateToggle
          state={tri()}
          labels={{ inherit: 'Inherit', allow: 'Allow', deny: 'Deny' }}
          onChange={setTri}
        />
        <ToggleChip label="Police" active={chip()} count={4} onClick={() => setChip(!chip())} />
        <BetaTag />
      </Card>
      <Card>
        <TextInput label="Callsign" value={text()} placeholder="A-1" onInput={setText} />
        <NumberInput label="Port" value="80" />
        <TextArea label="Notes" value="" hint="Kept private" />
        <Select label="Region" value="b" onChange={() => {}}>
          <option value="a">North</option>
          <option value="b">South</option>
        </Select>
        <ColorField
          label="Accent"
          value={colour()}
          presets={['#00ff00', '#ff0000']}
          customLabel="Custom colour"
          onInput={setColour}
          onReset={() => setColour('#FF0000')}
        />
      </Card>
      <Card>
        <EditableNumber
          value={hours()}
          min={1}
          max={24}
          step={0.5}
          format={(v) => `${v} h`}
          onCommit={setHours}
        />
        <Slider
          label="Volume"
          value={volume()}
          min={0}
          max={100}
          format={(v) => `${v} %`}
          onInput={setVolume}
        />
        <SliderRow label="Gain" value={volume()} min={0} max={100} onInput={setVolume} />
        <LevelMeter level={volume() / 100} label="Microphone" pulse />
        <div style={{ height: '144px' }}>
          <VerticalSlider label="Mixer volume" value={mix()} onChange={setMix} />
        </div>
        <PresetChips
          label="Interval"
          presets={[2, 4, 8].map((v) => ({ value: v, label: `${v} s` }))}
          custom={{ min: 1, max: 30, step: 1, format: (v) => `${v} s custom` }}
          value={interval()}
          onChange={setInterval}
        />
      </Card>
      <Card>
        <RadioGroup label="Layout" class="flex gap-2">
          <For each={['one', 'two', 'three']}>
            {(name) => (
              <OptionCard label={name} checked={layout() === name} onSelect={() => setLayout(name)}>
                {name}
                {layout() === name && <SelectedMark />}
              </OptionCard>
            )}
          </For>
        </RadioGroup>
        <SegmentedControl
          label="Mode"
          value={mode()}
          onChange={setMode}
          options={[
            { value: 'auto', label: 'Auto', icon: 'M4 12h16' },
            { value: 'manual', label: 'Manual' },
            { value: 'off', label: 'Off', disabled: true },
          ]}
        />
        <div role="tablist">
          <TabButton label="First" active={tab() === 'a'} controls="panel-a" onClick={() => setTab('a')} />
          <TabButton label="Second" active={tab() === 'b'} controls="panel-b" onClick={() => setTab('b')} />
        </div>
        <div role="tablist" aria-orientation="vertical">
          <ListTab active controls="panel-a" onClick={() => {}}>
            Listed
          </ListTab>
        </div>
        <IconButton title="Remove" danger onClick={() => {}}>
          <PathIcon d="M6 6l12 12" />
        </IconButton>
        <SecondaryButton aria-label="More" aria-expanded={false}>
          More
        </SecondaryButton>
        <Avatar name="María" size={32} />
        <EmptyState title="No clips" hint="Record one" dashed />
      </Card>
    </div>
  );
}

const host = document.createElement('div');
host.id = 'kit-gallery';
// Over the page's own view, which fills the window; dialogs and toasts still stack above it.
host.style.cssText = 'position: fixed; inset: 0; overflow: auto; z-index: 10;';
document.body.append(host);
render(
  () => (
    <I18nProvider>
      <ThemeProvider>
        <Gallery />
      </ThemeProvider>
    </I18nProvider>
  ),
  host,
);
