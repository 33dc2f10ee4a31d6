#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/
(the worked examples of the record formats and reports, and pieces of the
sample school) and the dictionary fuzz/school.dict. Run from anywhere; both
are kept in the repository."""
import hashlib
import os
import shutil

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
corpus = os.path.join(top, 'fuzz', 'corpus')


def cp(text):
    return text.encode('cp1251')


def utf16(text):
    """A selection field of characters windows-1251 lacks."""
    return b'\x01' + text.encode('utf-16-le')


def fields(*parts):
    return b'\0'.join(p if isinstance(p, bytes) else cp(p) for p in parts)


def class_list(year, code, names):
    entries = ''.join(f'{code}{i + 1:02d}{name},' for i, name in enumerate(names))
    return f'|{year};{entries}|\r\n'


def sheet(year, teacher, subject, quarter, code, marks):
    entries = '\r'.join(f'{quarter}\\{code}{i + 1:02d}{m}' for i, m in enumerate(marks))
    return f'{year}|{teacher}|{subject}|{entries}\rокончание|\r\n'


worked_names = ['Орлова Анна', 'Белов Илья', 'Зайцев Олег']
worked_list = class_list('2011-2012', '07', worked_names)
worked_record = sheet('2011-2012', 'Учитель А', 'История', '2', '07', ['545', '4034', '55'])

# The worked class report: class 7, quarter 1, nine pupils.
report_names = ['Орлова Анна', 'Белов Илья', 'Зайцев Олег', 'Котова Вера', 'Лис Марк', 'Мухин Пётр', 'Нова Ия',
                'Орлов Ян', 'Попов Лев']
report_marks = ['5555', '5554', '4443', '222', '55000000', '5500000000', '5', '', '3332']
report_lists = (class_list('2011-2012', '08', ['Чужой']) + class_list('2011-2012', '07', report_names)
                + class_list('2011-2012', '07', ['Второй список']) + class_list('2011-2012', '10', ['Старший'])
                + class_list('Общий', '07', ['Общий']))
report_book = (sheet('2011-2012', 'Учитель А', 'История', '1', '08', ['2222'])
               + sheet('2011-2012', 'Учитель А', 'История', '1', '07', report_marks)
               + sheet('2011-2012', 'Учитель А', 'История', '2', '07', ['545', '4034', '55'])
               + sheet('2011-2012', 'Учитель А', 'История', '4', '07', ['555555', '0000000005', '55555500'])
               + sheet('2011-2012', 'Учитель А', 'История', '2', '10', ['55555555'])
               + 'Общий|Учитель А|История|1\\0701555555\rокончание|\r\n')

with open(os.path.join(top, 'sample', 'spisok.txt'), 'rb') as f:
    sample_lists = f.read()
with open(os.path.join(top, 'sample', 'uhet.txt'), 'rb') as f:
    sample_records = [r + b'\r\n' for r in f.read().split(b'\r\n') if r]


def sample_book(predicate, limit=24000):
    """Sample sheets that the predicate picks, in file order, up to a size."""
    out = b''
    for record in sample_records:
        if predicate(record) and len(out) + len(record) <= limit:
            out += record
    return out


def of(teacher, subject):
    return lambda r: cp(f'|{teacher}|{subject}|') in r


seeds = {
    'fuzz_classlist': [
        fields('2011-2012', '7', b'\x03', worked_list),
        fields('2011-2012', '7', b'\x09', report_lists),
        fields('2011-2012', '7', b'\x05', '|2011-2012;0701Орлова Анна,0702Белов Илья,,|\r\n'),
        fields('2011-2012', '10', b'\x01', report_lists),
        fields('2010-2011', '7', b'\x11', sample_lists),
        fields('2011-2012', '7', b'\x02', '|2011-2012;0701Орлова Анна,0702'),
    ],
    'fuzz_class_report': [
        fields('2011-2012', 'Учитель А', 'История', '7', '1', '2', 'Базовый', '1', report_lists, report_book),
        fields('2011-2012', 'Учитель А', 'История', '7', '2', '3', 'Профильный', '1,05', worked_list, worked_record),
        fields('2011-2012', 'Учитель А', 'История', '10', '2', '1', 'Гуманитарный', '1,15', report_lists, report_book),
        fields('2010-2011', 'Иванов', 'Математика', '7', '2', '3', 'Базовый', '1', sample_lists,
               sample_book(of('Иванов', 'Математика'))),
        fields('2011-2012', 'Учитель А', 'История', '7', '2', '3', 'Базовый', '1', worked_list,
               worked_record[:40]),
    ],
    'fuzz_teacher_report': [
        fields('Общий', 'Иванов', 'Математика', 'Базовый', '1', sample_book(of('Иванов', 'Математика'))),
        fields('2010-20112011-2012', 'Кузнецов', 'История', 'Профильный', '1',
               sample_book(of('Кузнецов', 'История'))),
        fields('2011-2012', 'Учитель А', 'История', 'Гуманитарный', '2', report_book),
        fields('Общий', 'Учитель А', 'История', 'Базовый', '1', report_book),
    ],
    'fuzz_startup': [
        fields('2010-2011', sample_book(lambda r: True, 16000)),
        fields('2011-2012', report_book),
        fields('2010-2011', '2010-2011|Петрова|Алгебра|1\\0501545\rокончание|\r\n'
               '2010-2011|Сидоров|История|1\\0501545\rокончание|\r\n2010-2011|Иванов'),
    ],
    'fuzz_sheet_record': [
        fields('2011-2012', 'Учитель А', 'История', '7', '2', '545\r\n4034\r\n55', worked_list),
        fields('2011-2012', 'Учитель А', 'История', '7', '2', '545\n4034\n', worked_list),
        fields('2011-2012', 'Учитель А', 'История', '7', '2', '5\n4\n3',
               '|2011-2012;0701Орлова Анна,0702Белов Илья,,|\r\n'),
        fields('2011-2012', 'Учитель А', 'История', '10', '1', '55\r\n\r\n44', report_lists),
        fields('2011-2012', utf16('Müller'), 'История', '7', '3', '5', worked_list),
        fields('2010-2011', 'Иванов', 'Математика', '7', '2', '5434\r\n3\r\n', sample_lists),
    ],
    'fuzz_roster_record': [
        fields('2011-2012', '7', 'Орлова Анна\r\nБелов Илья\r\nЗайцев Олег'),
        fields('2011 - 2012', '7', 'Орлова Анна\r\n\r\nБелов Илья\r\n\r\n'),
        fields('2011-2012', '10', '\n'.join(f'Ученик {n}' for n in range(1, 13))),
        fields('2011-2012', '5', utf16('Jos\u00e9\u2029Анна\U0001F600\r')),
        fields('2011-2012', '7', 'А,Б|'),
    ],
    'fuzz_books': [
        fields(report_lists, report_book),
        fields(worked_list, worked_record),
        fields(sample_lists, sample_book(lambda r: True, 16000)),
        fields('|2011-2012;0701Орлова Анна,0702Белов Илья,,|\r\n|2011-2012;0801Ким,\r\nприписка',
               '2011-2012|Учитель А|История|2\\07015\r2\\07024\r2\\\rокончание|\r\n'
               '2011-2012|Учитель А|История|1\\0701545\r1\\07024'),
        fields(worked_list, 'мусор ' + worked_record[:40] + '\r\n' + worked_record + worked_record.replace('\r\n', '\n')),
    ],
}

for target, inputs in seeds.items():
    folder = os.path.join(corpus, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for data in inputs:
        name = hashlib.sha1(data).hexdigest()
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    print(target, len(inputs), 'seeds')

# The marks and words of the record formats, as the fuzzer's dictionary.
tokens = ['|', '\\', ';', ',', '\r', '\r\n', '\0', 'окончание', '\rокончание|', '2010-2011', '2011-2012', 'Общий',
          'Базовый', 'Гуманитарный', 'Профильный', '0701', '1\\07', '2\\10', '|2011-2012;07', '1,05']


def dict_entry(data):
    return ''.join(chr(c) if 32 <= c < 127 and chr(c) not in '"\\' else '\\x%02X' % c for c in data)


with open(os.path.join(top, 'fuzz', 'school.dict'), 'w') as f:
    f.write('# Marks and words of the record formats, in windows-1251.\n')
    for i, token in enumerate(tokens):
        f.write('t%d="%s"\n' % (i, dict_entry(cp(token))))
