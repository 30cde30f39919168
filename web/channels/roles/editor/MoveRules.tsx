// The move rules of a role or a group: the channels holders may move others into, and those into which only
// administrators may move holders. "All channels" is the list ["*"]; otherwise the channel picker, which
// locks nothing here, edits the channel ids.
import { For, Show } from 'solid-js';
import { SectionHeader, Switch } from '../../../foundation/uiKit';
import { useI18n } from '../../../i18n/I18nProvider';
import type { TextKey } from '../../../i18n/keys';
import { ChannelPicker } from '../../picker/ChannelPicker';
import { noLockRule } from '../../picker/pickerTree';
import type { MoveAndTeamRules } from '../roleModel';

type MoveField = 'moveTo' | 'moveBlock';
const ALL = '*';

const sections: { field: MoveField; title: TextKey; desc: TextKey; all: TextKey; allDesc: TextKey }[] = [
  {
    field: 'moveTo',
    title: 'move.rules.toTitle',
    desc: 'move.rules.toDesc',
    all: 'move.rules.toAll',
    allDesc: 'move.rules.toAllDesc',
  },
  {
    field: 'moveBlock',
    title: 'move.rules.blockTitle',
    desc: 'move.rules.blockDesc',
    all: 'move.rules.blockAll',
    allDesc: 'move.rules.blockAllDesc',
  },
];

export function MoveRules(props: {
  rules: Pick<MoveAndTeamRules, MoveField>;
  onChange: (changes: Partial<Pick<MoveAndTeamRules, MoveField>>) => void;
  disabled?: boolean;
}) {
  const { t } = useI18n();
  return (
    <div class="flex flex-col gap-5">
      <For each={sections}>
        {(section) => {
          const list = () => props.rules[section.field];
          const everyChannel = () => list().includes(ALL);
          return (
            <section aria-label={t(section.title)}>
              <SectionHeader>{t(section.title)}</SectionHeader>
              <p class="mb-2 text-xs text-fg-muted">{t(section.desc)}</p>
              <div class="mb-2 flex items-center gap-3">
                <Switch
                  label={t(section.all)}
                  checked={everyChannel()}
                  disabled={props.disabled}
                  onChange={() => props.onChange({ [section.field]: everyChannel() ? [] : [ALL] })}
                />
                <span class="text-sm">{t(section.all)}</span>
                <span class="text-xs text-fg-muted">{t(section.allDesc)}</span>
              </div>
              <Show when={!everyChannel()}>
                <ChannelPicker
                  selected={list()}
                  lockRule={noLockRule}
                  disabled={props.disabled}
                  onChange={(ids) => props.onChange({ [section.field]: ids })}
                />
              </Show>
            </section>
          );
        }}
      </For>
    </div>
  );
}
