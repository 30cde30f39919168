// The panel above the composer while a slash command is typed: the command menu while its name is typed, then
// the command with its options (the one being typed highlighted) and that option's hint, over the completion
// list.
import { For, Show } from 'solid-js';
import { useI18n } from '../../i18n/I18nProvider';
import { textKeys } from '../../i18n/keys';
import type { ParseResult } from './parseCommand';
import type { Suggestion } from './suggestions';

export interface CommandPanelProps {
  parsed: ParseResult | null;
  suggestions: readonly Suggestion[];
  selected: number;
  onPick: (suggestion: Suggestion) => void;
}

export function CommandPanel(props: CommandPanelProps) {
  const { t } = useI18n();
  const hint = () => {
    const result = props.parsed;
    const option = result?.command?.options[result.active];
    const key = option && 'cmd.hint.' + option.name;
    if (key && Object.hasOwn(textKeys, key)) return t(key);
    return result?.command ? t('cmd.desc.' + result.command.name) : '';
  };
  return (
    <div
      data-command-panel
      data-popup
      class="absolute bottom-full left-3 right-3 mb-1 rounded border border-fg/10 bg-raised py-1 text-sm text-fg shadow-lg"
    >
      <Show
        when={props.parsed?.nameQuery === undefined && props.parsed?.command}
        fallback={
          <div class="px-3 py-1">
            <div class="font-semibold">{t('cmd.menuTitle')}</div>
            <div class="text-xs text-fg-faint">{t('cmd.menuHint')}</div>
          </div>
        }
      >
        {(command) => (
          <div class="px-3 py-1">
            <div data-command-usage class="flex flex-wrap gap-1 font-mono">
              <span class="font-semibold">/{command().name}</span>
              <For each={command().options}>
                {(option, index) => {
                  const name = () => t('cmd.opt.' + option.name);
                  return (
                    <span
                      data-option={option.name}
                      data-active={index() === props.parsed?.active ? '' : undefined}
                      classList={{ 'text-warn': index() === props.parsed?.active }}
                    >
                      {option.required ? `<${name()}>` : `[${name()}]`}
                    </span>
                  );
                }}
              </For>
            </div>
            <div data-command-hint class="text-xs text-fg-faint">
              {hint()}
            </div>
          </div>
        )}
      </Show>
      <Show when={props.suggestions.length > 0}>
        <ul role="listbox" data-command-suggestions>
          <For each={props.suggestions}>
            {(suggestion, index) => (
              <li
                role="option"
                aria-selected={index() === props.selected}
                class="flex cursor-pointer items-center gap-2 px-3 py-1"
                classList={{ 'bg-fg/10': index() === props.selected }}
                onMouseDown={(event) => {
                  event.preventDefault();
                  props.onPick(suggestion);
                }}
              >
                <Show when={suggestion.avatar}>
                  {(avatar) => <img src={avatar()} alt="" class="h-5 w-5 rounded-full" />}
                </Show>
                <div>
                  <div>{suggestion.label}</div>
                  <Show when={suggestion.sub}>
                    <div class="text-xs text-fg-faint">{suggestion.sub}</div>
                  </Show>
                </div>
              </li>
            )}
          </For>
        </ul>
      </Show>
    </div>
  );
}
